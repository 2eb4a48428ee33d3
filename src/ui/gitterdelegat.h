// How the comparison grid paints a cell: right-aligned text, the fixed row 0 and column 0
// grey, grid lines two pixels wide at the right and bottom of every cell, and a dotted
// focus frame on the current cell while the grid has the keyboard focus.
#pragma once
#include <QColor>
#include <QStyledItemDelegate>

constexpr int gitterlinie = 2;  // width of the grid lines
inline const QColor festgrau{160, 160, 160};
inline const QColor inaktivgrund{212, 216, 224};  // the chosen cell while an entry counts

class Gitterdelegat : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // While a phone book entry is what counts, the cell is shown but not as the charge.
    bool aktiv = true;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
