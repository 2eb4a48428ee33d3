/*
 * Feeds the list view from a table of one month's calls. A row of the model is a position in
 * tabelle_.gezeigt(), and the value there is the line that the table's text functions take, so
 * data and zeile go through it first. sort, laden, leeren and filtern change the table between
 * beginResetModel and endResetModel, which makes attached views fetch everything anew.
 */
#include "ui/protokollmodell.h"
#include "ui/zugang.h"
#include "platform/qtext.h"

Tprotokollmodell::Tprotokollmodell(QObject* parent) : QAbstractTableModel(parent)
{
}

int Tprotokollmodell::rowCount(const QModelIndex& eltern) const
{
    return eltern.isValid() ? 0 : static_cast<int>(tabelle_.gezeigt().size());
}

int Tprotokollmodell::columnCount(const QModelIndex& eltern) const
{
    // The provider's column only for a month with calls through one.
    return eltern.isValid() ? 0 : tabelle_.mitanbieter() ? protokollspalten : spalteanbieter;
}

QVariant Tprotokollmodell::data(const QModelIndex& index, int rolle) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const uint32_t zeile = tabelle_.gezeigt()[static_cast<size_t>(index.row())];
    switch (rolle) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: {
        // The ellipsis is added before the roles part, so the tooltip shows it as well. Only the
        // entry column has a tooltip.
        QString text = utf8zuqstring(tabelle_.zelle(zeile, index.column()));
        if (index.column() == spalteeintrag && tabelle_.abgeschnitten(zeile))
            text += u'\u2026';
        if (rolle == Qt::ToolTipRole && index.column() != spalteeintrag)
            return {};
        // An amount is read with a comma and its unit.
        if (rolle == Qt::AccessibleTextRole && (index.column() == spaltekosten || index.column() == spaltegesamt))
            return sprechbetrag(text);
        return text;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ausrichtung(index.column()));
    default:
        return {};
    }
}

Qt::Alignment Tprotokollmodell::ausrichtung(int spalte)
{
    // The amounts line up at their decimal point.
    const bool betrag = spalte == spaltekosten || spalte == spaltegesamt;
    return (betrag ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant Tprotokollmodell::headerData(int abschnitt, Qt::Orientation richtung, int rolle) const
{
    // Uses the same function as the cells, so a heading stands over its amounts.
    if (richtung == Qt::Horizontal && abschnitt >= 0 && abschnitt < protokollspalten &&
        rolle == Qt::TextAlignmentRole)
        return QVariant::fromValue(ausrichtung(abschnitt));
    if (richtung != Qt::Horizontal || abschnitt < 0 || abschnitt >= protokollspalten ||
        (rolle != Qt::DisplayRole && rolle != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(abschnitt, richtung, rolle);
    return QString::fromLatin1(protokollspaltentitel[abschnitt]);
}

void Tprotokollmodell::sort(int spalte, Qt::SortOrder richtung)
{
    // A reset drops the selection instead of carrying it to the rows' new places.
    beginResetModel();
    tabelle_.sortieren(spalte, richtung == Qt::DescendingOrder);
    endResetModel();
}

void Tprotokollmodell::laden(std::string_view inhalt)
{
    beginResetModel();
    tabelle_.laden(inhalt);
    endResetModel();
}

void Tprotokollmodell::leeren()
{
    beginResetModel();
    tabelle_.leeren();
    endResetModel();
}

void Tprotokollmodell::filtern(const QString& text)
{
    beginResetModel();
    tabelle_.filtern(qstringzuutf8(text));
    endResetModel();
}

// Takes a row as shown, not a line of the month; a row out of range gives an empty text.
QString Tprotokollmodell::zeile(int reihe) const
{
    if (reihe < 0 || reihe >= rowCount())
        return {};
    const uint32_t z = tabelle_.gezeigt()[static_cast<size_t>(reihe)];
    QString text = utf8zuqstring(tabelle_.zeilentext(z));
    if (tabelle_.abgeschnitten(z))
        text += u'\u2026';
    return text;
}
