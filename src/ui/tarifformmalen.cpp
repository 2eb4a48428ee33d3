// The main window painted from the application's display record.
#include "ui/tarifform.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QToolButton>

#include "platform/qtext.h"
#include "ui/gitterdelegat.h"
#include "ui/pruefer.h"
#include "ui/zugang.h"
#include "ui/tarifformteile.h"

using namespace tarifformteil;

void Ttarifform::minimiertmelden()
{
    anwendung_.minimiertsetzen(isMinimized());
}

void Ttarifform::malen()
{
    const Tanzeigestand& st = anwendung_.stand();
    if (st.dauertext != gezeigterdauertext_) {
        gezeigterdauertext_ = st.dauertext;
        const QString text = utf8zuqstring(st.dauertext);
        if (dauer->text() != text)
            dauer->setText(text);
    }
    if (dauer->isReadOnly() != st.dauerschreibgeschuetzt)
        dauer->setReadOnly(st.dauerschreibgeschuetzt);
    if (st.anzeige)
        gitterzeigen(*st.anzeige);
    if (tarife->currentRow() != st.zelle.zeile || tarife->currentColumn() != st.zelle.spalte) {
        const QSignalBlocker sperre(tarife);
        tarife->setCurrentCell(st.zelle.zeile, st.zelle.spalte);
    }
    if (auto* d = static_cast<Gitterdelegat*>(tarife->itemDelegate()); d->aktiv != st.zelleaktiv) {
        d->aktiv = st.zelleaktiv;
        tarife->viewport()->update();
    }
    if (st.zeiger && verbleibend->value() != *st.zeiger)
        zeigersetzen(verbleibend, *st.zeiger);  // a value outside 0..1000 is not taken
    if (st.kostentext != gezeigterkostentext_) {
        gezeigterkostentext_ = st.kostentext;
        kostenfeld->setText(utf8zuqstring(st.kostentext));
        kostenmelden(this);
    }
    if (kontext_.ersteinstanz && modemred->isHidden() == st.lamperot) {
        modemred->setVisible(st.lamperot);
        lampesetzen(st.lamperot);
    }
    listezeigen();
    anbieterzeigen();
    // How the softphone and the modem services stand, in the hint of the lamp.
    if (st.quellentext != gezeigterquellentext_) {
        gezeigterquellentext_ = st.quellentext;
        const QString stand = QString::fromStdString(st.quellentext);
        const QString tipp = stand.isEmpty() ? modemhinweis_ : modemhinweis_ + "\n" + stand;
        modemonlinelabel->setToolTip(tipp);
        modemueberwachung->setToolTip(tipp);
        modemueberwachung->setAccessibleDescription(stand);
    }
    knoepfezeigen(st);
    if (const QString text = QString::fromStdString(st.statuszeile); statuszeile->text() != text)
        statuszeile->setText(text);
    if (tray_ && traylaeuft_ != st.laeuft) {
        traylaeuft_ = st.laeuft;
        tray_->setIcon(symbol(st.laeuft ? "kostometer-laeuft" : "kostometer"));
    }
    gespraechmelden(this, anwendung_.gespraech().laeuft(), dauer->text(), kostenfeld->text());
    if (st.titel != gezeigtertitel_ || st.traytipp != gezeigtertraytipp_) {
        gezeigtertitel_ = st.titel;
        gezeigtertraytipp_ = st.traytipp;
        setWindowTitle(QString::fromStdString(st.titel));
        if (tray_)
            tray_->setToolTip(QString::fromStdString(st.traytipp));
    }
    meldungenzeigen();
}

// The buttons and switches as the entry, the call and the settings stand.
void Ttarifform::knoepfezeigen(const Tanzeigestand& st)
{
    const bool gewaehlt = st.eintrag > 0;
    for (QToolButton* b : {auswahlweg, editnummer, loeschnummer})
        if (b->isEnabled() != gewaehlt)
            b->setEnabled(gewaehlt);
    // The dial button follows the entry and the call; the dial-out's own state comes by
    // its signal, the modem settings from their dialog.
    if (const std::pair<int, bool> wahl{st.eintrag, anwendung_.gespraech().laeuft()}; wahl != gezeigtewahl_) {
        gezeigtewahl_ = wahl;
        dialupzeigen();
    }
    if (protokoll->isChecked() != st.protokoll) {
        const QSignalBlocker sperre(protokoll);
        protokoll->setChecked(st.protokoll);
    }
    if (modemueberwachung->isChecked() != st.ueberwachung) {
        const QSignalBlocker sperre(modemueberwachung);
        modemueberwachung->setChecked(st.ueberwachung);
    }
    if (Ende->isEnabled() != st.stoppbar) {
        Ende->setEnabled(st.stoppbar);
        for (QAction* a : stoppaktionen_)
            a->setEnabled(st.stoppbar);
    }
}

void Ttarifform::listezeigen()
{
    const int eintrag = anwendung_.stand().eintrag;
    if (gezeigteliste_ != anwendung_.listenstand()) {
        gezeigteliste_ = anwendung_.listenstand();
        const QSignalBlocker sperre(Telefonnummer);
        Telefonnummer->clear();
        // An entry whose calls all cost 0.00 DM is seen as free where it is chosen.
        for (const Tlisteneintrag& e : anwendung_.liste())
            Telefonnummer->addItem(utf8zuqstring(e.text) + (e.kostenlos ? QStringLiteral(" (kostenlos)") : QString()),
                                   e.position);
        Telefonnummer->setCurrentIndex(-1);
    }
    if (Telefonnummer->currentIndex() < 0 || Telefonnummer->currentData().toInt() != eintrag) {
        const QSignalBlocker sperre(Telefonnummer);
        Telefonnummer->setCurrentIndex(Telefonnummer->findData(eintrag));
    }
}

void Ttarifform::anzeigeaktualisieren()
{
    minimiertmelden();
    anwendung_.anzeigeaktualisieren();
}

namespace {

// A cell's text: the headings, the marker at the bands in force, the amount.
std::string gitterzelltext(const Tanzeige& anzeige, int zeile, int spalte)
{
    if (zeile == 0 && spalte == 0)
        return kostenvergleichtext;
    if (zeile == 0)
        return spalte >= 2 ? zonentext(static_cast<Ttarifzone>(spalte - 1)) : "";
    const auto band = static_cast<Ttarifzeit>(zeile);
    if (spalte == 0)
        return zeittext(band);
    if (spalte == 1)
        return bandmarkiert(anzeige, band) ? bandmarke : "";
    const auto& betrag = anzeige.betraege[static_cast<size_t>(zeile)][static_cast<size_t>(spalte)];
    return betrag ? betragtext(*betrag) : std::string();
}

}  // namespace

void Ttarifform::gitterzeigen(const Tanzeige& anzeige)
{
    const QFontMetrics fm(tarife->font());
    bool geaendert = !gittergemessen_;
    for (int r = 0; r < zeilenzahl; ++r)
        for (int c = 0; c < spaltenzahl; ++c)
            if (std::string text = gitterzelltext(anzeige, r, c); text != gezeigt[r][c]) {
                gezeigt[r][c] = std::move(text);
                tarife->item(r, c)->setText(utf8zuqstring(gezeigt[r][c]));
                geaendert = true;
            }
    if (!geaendert)
        return;  // the same texts: nothing to measure or to move
    gittergemessen_ = true;

    // Row fit; every text of a cell, the empty one too, is as high as the grid's font.
    int summe = 0;
    const int h = std::max(1, fm.height()) + 2 + gitterlinie;
    for (int r = 0; r < zeilenzahl; ++r) {
        if (tarife->rowHeight(r) != h)
            tarife->setRowHeight(r, h);
        summe += tarife->rowHeight(r);
    }
    summe -= 1;

    // Window fit, each size written only when it differs; the status line lies below
    // the grid's shadow.
    if (tarife->height() != summe)
        tarife->resize(tarife->width(), summe);
    const QRect zeile(tarife->x(), tarife->y() + summe + 9, tarife->width(), std::max(1, fm.height()) + 2);
    if (statuszeile->geometry() != zeile)
        statuszeile->setGeometry(zeile);
    const int hoehe = zeile.bottom() + 1 + 10;
    if (height() != hoehe)
        setFixedHeight(hoehe);
    if (frame3d->height() != hoehe - 10)
        frame3d->resize(frame3d->width(), hoehe - 10);
    const QRect schatten(tarife->x() + 5, tarife->y() + 5, tarife->width(), tarife->height());
    if (blackframe->geometry() != schatten)
        blackframe->setGeometry(schatten);

    // Column fit; the grid keeps its own width, the room the texts leave goes to the
    // amount columns, so the grid ends with its last column.
    std::array<int, spaltenzahl> breiten{};
    int belegt = 0;
    for (int c = 0; c < spaltenzahl; ++c) {
        int w = 1;
        for (int r = 0; r < zeilenzahl; ++r)
            w = std::max(w, fm.horizontalAdvance(tarife->item(r, c)->text()));
        breiten[static_cast<size_t>(c)] = w + 7 + gitterlinie;
        belegt += breiten[static_cast<size_t>(c)];
    }
    const int rest = std::max(0, tarife->width() - belegt);
    constexpr int betragsspalten = spaltenzahl - 2;
    for (int c = 2; c < spaltenzahl; ++c)
        breiten[static_cast<size_t>(c)] += rest / betragsspalten + (c - 2 < rest % betragsspalten ? 1 : 0);
    for (int c = 0; c < spaltenzahl; ++c)
        if (tarife->columnWidth(c) != breiten[static_cast<size_t>(c)])
            tarife->setColumnWidth(c, breiten[static_cast<size_t>(c)]);
}


void Ttarifform::lampesetzen(bool rot)
{
    QPalette p = modemonlinelabel->palette();
    p.setColor(QPalette::WindowText, rot ? QColor(Qt::black) : festgrau);
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    modemonlinelabel->setPalette(p);
}
