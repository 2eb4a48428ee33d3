#include "ui/fensterplatz.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The start of a span of the given length inside [anfang, anfang + platz).
int einpassen(int anfang, int platz, int start, int laenge)
{
    if (laenge >= platz)
        return anfang;
    return std::clamp(start, anfang, anfang + platz - laenge);
}

}  // namespace

QRect fensterplatz(const QRect& verfuegbar, const QRect& rahmen)
{
    QRect ziel = rahmen;
    ziel.moveTo(einpassen(verfuegbar.left(), verfuegbar.width(), rahmen.left(), rahmen.width()),
                einpassen(verfuegbar.top(), verfuegbar.height(), rahmen.top(), rahmen.height()));
    return ziel;
}

QPoint startplatz(const QRect& verfuegbar, const QRect& rahmen, int stufe)
{
    QRect mitte = rahmen;
    mitte.moveCenter(verfuegbar.center());
    const int schritt = std::max(stufe, 0) * kaskadenversatz;
    return fensterplatz(verfuegbar, mitte.translated(schritt, schritt)).topLeft();
}

void fenstereinpassen(QWidget* fenster)
{
    QScreen* bildschirm = fenster->screen() ? fenster->screen() : QGuiApplication::primaryScreen();
    if (!bildschirm)
        return;
    const QRect verfuegbar = bildschirm->availableGeometry();
    if (fenster->minimumSize() != fenster->maximumSize()) {
        // The frame's own part: what the window system adds around the client area.
        const QSize rand = fenster->frameGeometry().size() - fenster->size();
        const QSize hoechstens = (verfuegbar.size() - rand).expandedTo(fenster->minimumSize());
        if (fenster->width() > hoechstens.width() || fenster->height() > hoechstens.height())
            fenster->resize(fenster->size().boundedTo(hoechstens));
    }
    const QRect rahmen = fenster->frameGeometry();
    const QRect ziel = fensterplatz(verfuegbar, rahmen);
    if (ziel.topLeft() == rahmen.topLeft())
        return;
    // A dialog not moved by hand centres itself again at its next showing.
    const bool bewegt = fenster->testAttribute(Qt::WA_Moved);
    fenster->move(ziel.topLeft());
    fenster->setAttribute(Qt::WA_Moved, bewegt);
}
