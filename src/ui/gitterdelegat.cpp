/*
 * Paints a cell in layers, ground first, then the lines, the text and the focus frame, with row 0
 * and column 0 never coloured as chosen.
 */
#include "ui/gitterdelegat.h"

#include <QPainter>

void Gitterdelegat::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool fest = index.row() == 0 || index.column() == 0;
    const bool gewaehlt = option.state & QStyle::State_Selected;
    // The ground leaves the lines' strip free: a cell 60 wide and 20 high is filled 58 by 18.
    const QRect innen(r.left(), r.top(), r.width() - gitterlinie, r.height() - gitterlinie);
    const QColor schrift = gewaehlt && !fest && aktiv ? option.palette.highlightedText().color() : QColor(Qt::black);
    const QColor markiert = aktiv ? option.palette.highlight().color() : inaktivgrund;
    p->save();
    p->fillRect(innen, fest ? festgrau : gewaehlt ? markiert : Qt::white);
    // QRect::right() is left + width - 1, hence the + 1: at left 0 and width 60 the line covers x
    // 58 and 59.
    p->fillRect(QRect(r.right() - gitterlinie + 1, r.top(), gitterlinie, r.height()), Qt::black);
    p->fillRect(QRect(r.left(), r.bottom() - gitterlinie + 1, r.width(), gitterlinie), Qt::black);
    p->setFont(option.font);
    p->setPen(schrift);
    p->drawText(innen.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    // The view marks the current cell so only while it has the focus.
    if (option.state & QStyle::State_HasFocus) {
        QPen punkte(schrift, 1, Qt::DotLine);
        p->setPen(punkte);
        p->setBrush(Qt::NoBrush);
        p->drawRect(innen.adjusted(1, 1, -2, -2));
    }
    p->restore();
}
