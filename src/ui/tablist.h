// A list box whose tab stops are given in per cent of its width.
#pragma once
#include "util/tabstops.h"
#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class QFontMetrics;

// The lines of a TTabListBox: its own list of texts, or lines that a caller keeps and
// hands out by row, so that filling or emptying even 100,000 lines is a single reset
// and no object per line.
class TTabListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Tquelle = std::function<QString(int zeile)>;
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& eltern = {}) const override;
    QVariant data(const QModelIndex& index, int rolle) const override;
    QString zeile(int i) const;
    void setzen(QStringList zeilen);
    // The caller's lines; quelle must answer for 0 to anzahl - 1 until the next reset.
    void setzen(int anzahl, Tquelle quelle);
    void anhaengen(const QStringList& zeilen);
    // Titles of the tab-separated columns: a screen reader then reads a line as
    // "title: text, title: text"; without them it reads the line as it stands.
    void setzspaltentitel(QStringList titel) { titel_ = std::move(titel); }
    QString sprechtext(int i) const;

private:
    QStringList titel_;
    QStringList zeilen_;
    Tquelle quelle_;
    int anzahl_ = 0;
};

class TTabListBox : public QListView {
    Q_OBJECT
    // Read only: a text that gives no stops is refused with its reason, which a property
    // write could not return.
    Q_PROPERTY(QString TabPercentages READ GetTabPercentages)

public:
    explicit TTabListBox(QWidget* parent = nullptr);

    // The lines, as a list box holds them.
    int count() const { return modell_->rowCount(); }
    QString zeile(int i) const { return modell_->zeile(i); }
    void addItem(const QString& zeile) { modell_->anhaengen({zeile}); }
    void addItems(const QStringList& zeilen) { modell_->anhaengen(zeilen); }
    void setzzeilen(QStringList zeilen) { modell_->setzen(std::move(zeilen)); }
    void setzzeilen(int anzahl, TTabListModel::Tquelle quelle) { modell_->setzen(anzahl, std::move(quelle)); }
    void clear() { modell_->setzen(QStringList()); }
    void setzspaltentitel(QStringList titel) { modell_->setzspaltentitel(std::move(titel)); }
    QString sprechtext(int i) const { return modell_->sprechtext(i); }
    // Where line i lies in the viewport.
    QRect zeilenrechteck(int i) const { return visualRect(modell_->index(i)); }

    QString GetTabPercentages() const;
    // A text that gives no stops (Ttabfehler) leaves the stops in use as they were.
    Tergebnis SetTabPercentages(const QString& text);
    // Hands the stops for the current width to the drawing of the lines.
    void SetTabStops();

    // The horizontal dialog base unit in pixels; by default the average character
    // width of the application's default font.
    int basis() const { return basis_; }
    void setzbasis(int basis);
    // Height of one line in pixels; 0 takes the height of the list's font.
    int zeilenhoehe() const { return zeilenhoehe_; }
    void setzzeilenhoehe(int hoehe);

    const Tabprozente& tabprozente() const { return tabs_; }
    // The stops in dialog template units (four make one base unit); empty for the
    // default stops.
    std::vector<int32_t> tabstops() const { return stops_; }
    // How often the stops have been computed; lets a caller see whether a resize did it.
    int tabstopberechnungen() const { return berechnungen_; }
    // Left edges of the tab-separated columns of a line in pixels from the text origin.
    std::vector<int> spaltenlinks(const QString& zeile, const QFontMetrics& metrik) const;

    // Fixed column edges in pixels from the text origin (a header's sections): column
    // k + 1 starts at kanten[k] and each column is cut at the next edge; empty goes
    // back to the tab stops.
    void setzspaltenkanten(std::vector<int> kanten);
    const std::vector<int>& spaltenkanten() const { return kanten_; }
    // Room above the lines for a header that stays in place while they scroll.
    void setzkopfraum(int hoehe) { setViewportMargins(0, std::max(0, hoehe), 0, 0); }

protected:
    void resizeEvent(QResizeEvent* ereignis) override;

private:
    // The next stop in pixels strictly to the right of x.
    int naechsterstop(int x) const;

    Tabprozente tabs_{};
    std::vector<int32_t> stops_;
    int basis_;
    int zeilenhoehe_ = 0;
    int berechnungen_ = 0;
    std::vector<int> kanten_;
    TTabListModel* modell_;
};

// Draws a line of a TTabListBox with its columns at the list's tab stops.
class TTabListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TTabListDelegate(TTabListBox* liste);
    void paint(QPainter* maler, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Pixels between the item's left edge and the text origin.
    static constexpr int textrand = 2;

private:
    TTabListBox* liste_;
};
