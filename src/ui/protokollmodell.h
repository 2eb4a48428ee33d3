// The viewer's list as a Qt table model over the month's table: one row per line shown,
// one column per field, texts made when the view asks for them.
#pragma once
#include "anwendung/protokolle.h"
#include <QAbstractTableModel>

class Tprotokollmodell : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit Tprotokollmodell(QObject* parent = nullptr);

    Tprotokolltabelle& tabelle() { return tabelle_; }
    const Tprotokolltabelle& tabelle() const { return tabelle_; }

    int rowCount(const QModelIndex& eltern = {}) const override;
    int columnCount(const QModelIndex& eltern = {}) const override;
    QVariant data(const QModelIndex& index, int rolle) const override;
    QVariant headerData(int abschnitt, Qt::Orientation richtung, int rolle) const override;
    void sort(int spalte, Qt::SortOrder richtung = Qt::AscendingOrder) override;

    // The file's bytes into the table; one reset however many lines there are.
    void laden(std::string_view inhalt);
    void leeren();
    void filtern(const QString& text);
    // A shown row as the list shows it, its columns joined by tabs.
    QString zeile(int reihe) const;
    // The amounts right, the other columns left.
    static Qt::Alignment ausrichtung(int spalte);

private:
    Tprotokolltabelle tabelle_;
};
