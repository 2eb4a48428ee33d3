/*
 * Shows tab-separated lines in a list view and places their columns itself. The model answers each
 * row either from its own texts or through a caller's function, and hands the whole line to the
 * delegate as display text. The delegate lets the style draw the row without text, asks the list
 * box for the left edge of each column and draws the pieces there. Those edges come from fixed
 * column edges if set, otherwise from tab stops, which the box recomputes whenever percentages,
 * base unit or width change.
 */
#include "ui/tablist.h"
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <limits>

namespace {

// The list box's own stops when it is given none: one every 32 dialog units.
constexpr int32_t standardabstand = 32;

// Four units make one base unit: 32 units at a basis of 7 give 56 pixels. The product is formed in
// 64 bits, and the cap at half the int range leaves naechsterstop room to go one stop further.
int dialogzupixel(int32_t einheiten, int basis)
{
    const int64_t px = static_cast<int64_t>(einheiten) * basis / 4;
    return static_cast<int>(std::clamp<int64_t>(px, 0, std::numeric_limits<int>::max() / 2));
}

}  // namespace

int TTabListModel::rowCount(const QModelIndex& eltern) const
{
    return eltern.isValid() ? 0 : anzahl_;
}

QString TTabListModel::zeile(int i) const
{
    // Checked before the source is asked, so a caller's function never sees a row outside 0 to
    // anzahl_ - 1.
    if (i < 0 || i >= anzahl_)
        return {};
    return quelle_ ? quelle_(i) : zeilen_[i];
}

QVariant TTabListModel::data(const QModelIndex& index, int rolle) const
{
    if (!index.isValid() || (rolle != Qt::DisplayRole && rolle != Qt::AccessibleTextRole))
        return {};
    return rolle == Qt::AccessibleTextRole ? sprechtext(index.row()) : zeile(index.row());
}

QString TTabListModel::sprechtext(int i) const
{
    const QString text = zeile(i);
    if (titel_.isEmpty() || !text.contains(u'\t'))
        return text;
    QStringList teile;
    const QStringList spalten = text.split(u'\t');
    // Empty columns are skipped but still counted, so the titles stay with their columns: titles
    // "Tag", "Ziel", "Dauer" and the texts "5", "", "10" read "Tag: 5, Dauer: 10". A column beyond
    // the titles is read without one.
    for (qsizetype k = 0; k < spalten.size(); ++k) {
        const QString wert = spalten[k].trimmed();
        if (wert.isEmpty())
            continue;
        teile << (k < titel_.size() && !titel_[k].isEmpty() ? titel_[k] + QStringLiteral(": ") + wert : wert);
    }
    return teile.join(QStringLiteral(", "));
}

void TTabListModel::setzen(QStringList zeilen)
{
    beginResetModel();
    quelle_ = nullptr;
    zeilen_ = std::move(zeilen);
    anzahl_ = static_cast<int>(zeilen_.size());
    endResetModel();
}

void TTabListModel::setzen(int anzahl, Tquelle quelle)
{
    beginResetModel();
    zeilen_.clear();
    quelle_ = std::move(quelle);
    // An empty function gives no rows, whatever count came with it.
    anzahl_ = quelle_ ? std::max(0, anzahl) : 0;
    endResetModel();
}

void TTabListModel::anhaengen(const QStringList& zeilen)
{
    // With nothing to add, the last row announced below would lie before the first.
    if (zeilen.isEmpty())
        return;
    if (quelle_) {
        // The caller's lines become the list's own before more are added.
        QStringList eigene;
        for (int i = 0; i < anzahl_; ++i)
            eigene.append(quelle_(i));
        // Dropped only after every line has been fetched. The row count and texts stay the same,
        // so the views need no reset for this step.
        quelle_ = nullptr;
        zeilen_ = std::move(eigene);
    }
    // Qt wants the new rows announced before the data changes: two lines added to three are rows 3
    // to 4.
    beginInsertRows({}, anzahl_, anzahl_ + static_cast<int>(zeilen.size()) - 1);
    zeilen_.append(zeilen);
    anzahl_ = static_cast<int>(zeilen_.size());
    endInsertRows();
}

TTabListBox::TTabListBox(QWidget* parent)
    : QListView(parent),
      basis_(std::max(1, QFontMetrics(QApplication::font()).averageCharWidth())),
      modell_(new TTabListModel(this))
{
    setModel(modell_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of a delegate; the list passed in becomes its parent and
    // deletes it.
    setItemDelegate(new TTabListDelegate(this));
    // Every line has the same height, which keeps filling a long list cheap.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTabStops();
}

QString TTabListBox::GetTabPercentages() const
{
    return QString::fromStdString(tabprozentetext(tabs_));
}

Tergebnis TTabListBox::SetTabPercentages(const QString& text)
{
    const Twert<Tabprozente> tabs = tabprozenteparsen(text.toStdString());
    if (!tabs)
        return tabs.ergebnis();
    tabs_ = *tabs;
    SetTabStops();
    return {};
}

void TTabListBox::SetTabStops()
{
    stops_ = tabstopsberechnen(tabs_, width(), basis_);
    ++berechnungen_;
    viewport()->update();
}

void TTabListBox::setzbasis(int basis)
{
    // At least 1, or the default distance would be 0 pixels and naechsterstop would divide by it.
    basis_ = std::max(1, basis);
    SetTabStops();
}

void TTabListBox::setzzeilenhoehe(int hoehe)
{
    zeilenhoehe_ = std::max(0, hoehe);
    // The cached item size goes stale with the height.
    doItemsLayout();
}

void TTabListBox::resizeEvent(QResizeEvent* ereignis)
{
    QListView::resizeEvent(ereignis);
    if (ereignis->oldSize().width() != ereignis->size().width())
        SetTabStops();
}

// Several stops are searched in order, and past the last one the default grid takes over. A single
// stop repeats at its own distance: at 70 pixels, an x of 70 gives 140, since a text ending
// exactly on a stop moves on to the next.
int TTabListBox::naechsterstop(int x) const
{
    const int standard = dialogzupixel(standardabstand, basis_);
    if (stops_.size() > 1) {
        for (int32_t stop : stops_) {
            const int px = dialogzupixel(stop, basis_);
            if (px > x)
                return px;
        }
        return (x / standard + 1) * standard;
    }
    int abstand = stops_.empty() ? standard : dialogzupixel(stops_.front(), basis_);
    if (abstand <= 0)
        abstand = standard;
    return (x / abstand + 1) * abstand;
}

void TTabListBox::setzspaltenkanten(std::vector<int> kanten)
{
    kanten_ = std::move(kanten);
    viewport()->update();
}

std::vector<int> TTabListBox::spaltenlinks(const QString& zeile, const QFontMetrics& metrik) const
{
    std::vector<int> links;
    if (!kanten_.empty()) {
        links.push_back(0);
        const qsizetype tabs = zeile.count(u'\t');
        // One entry per column, which paint relies on when it indexes by column. Surplus columns
        // repeat the last edge: edges 80 and 200 with three tabs give 0, 80, 200, 200.
        for (qsizetype k = 0; k < tabs; ++k)
            links.push_back(static_cast<size_t>(k) < kanten_.size() ? kanten_[static_cast<size_t>(k)]
                                                                   : links.back());
        return links;
    }
    int x = 0;
    qsizetype anfang = 0;
    for (;;) {
        links.push_back(x);
        const qsizetype tab = zeile.indexOf(u'\t', anfang);
        if (tab < 0)
            break;
        // With default stops of 56 pixels, a first text 20 wide puts the second column at 56; if
        // that one is 60 wide it ends at 116 and the third starts at 168.
        x = naechsterstop(x + metrik.horizontalAdvance(zeile.mid(anfang, tab - anfang)));
        anfang = tab + 1;
    }
    return links;
}

TTabListDelegate::TTabListDelegate(TTabListBox* liste) : QStyledItemDelegate(liste), liste_(liste)
{
}

void TTabListDelegate::paint(QPainter* maler, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString zeile = opt.text;
    // Cleared so that the style does not draw the raw line beneath the columns.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* stil = widget ? widget->style() : QApplication::style();
    // Background, selection and focus as the style draws them; the text comes after.
    stil->drawControl(QStyle::CE_ItemViewItem, &opt, maler, widget);

    maler->save();
    maler->setClipRect(opt.rect);
    maler->setFont(opt.font);
    const bool gewaehlt = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup gruppe =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    maler->setPen(opt.palette.color(gruppe, gewaehlt ? QPalette::HighlightedText : QPalette::Text));

    const QFontMetrics metrik(opt.font);
    const std::vector<int> links = liste_->spaltenlinks(zeile, metrik);
    const int ursprung = opt.rect.left() + textrand;
    const int grundlinie =
        opt.rect.top() + (opt.rect.height() - metrik.height()) / 2 + metrik.ascent();
    const QStringList spalten = zeile.split(u'\t');
    const std::vector<int>& kanten = liste_->spaltenkanten();
    for (qsizetype i = 0; i < spalten.size(); ++i) {
        const size_t k = static_cast<size_t>(i);
        // From 80 to an edge at 200, 116 pixels remain after a margin on both sides; longer text
        // ends in an ellipsis. Columns without an edge to their right are cut only by the clip.
        if (!kanten.empty() && k < kanten.size()) {
            // A column of a header ends where the next section begins.
            const int breite = kanten[k] - links[k] - 2 * textrand;
            maler->drawText(ursprung + links[k], grundlinie,
                            metrik.elidedText(spalten[i], Qt::ElideRight, std::max(0, breite)));
        } else {
            maler->drawText(ursprung + links[k], grundlinie, spalten[i]);
        }
    }
    maler->restore();
}

QSize TTabListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrik(opt.font);
    const int hoehe = liste_->zeilenhoehe() > 0 ? liste_->zeilenhoehe() : metrik.height();
    return {liste_->viewport()->width(), hoehe};
}
