/*
 * Shows the application's providers in an upper table and the prices of the selected one in a
 * lower table, and lets the user import a price list or delete a provider. The providers stay in
 * the application; the window reads them on every refill and finds one again by its row, so row i
 * of the upper table must match index i of the application's list. A counter from the application
 * decides whether a refill is due, which lets the observer, the show event and the buttons all ask
 * for one freely. Failed imports and deletions both end in the same error list.
 */
#include "ui/anbieterfenster.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include "anwendung/anwendung.h"
#include "platform/qtext.h"
#include "anwendung/tarife.h"
#include "ui/fensterplatz.h"
#include "ui/meldung.h"
#include "util/datei.h"

namespace {

// Builds an empty table with one column per heading, shared by both tables so that they behave
// alike: read-only, whole rows selected, one at a time. The parent owns the result.
QTableWidget* tabelle(QWidget* eltern, const char* name, const char* lesername, const QStringList& spalten)
{
    auto* t = new QTableWidget(0, int(spalten.size()), eltern);
    t->setObjectName(name);
    t->setAccessibleName(QString::fromUtf8(lesername));
    t->setHorizontalHeaderLabels(spalten);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setTabKeyNavigation(false);  // Tab leaves the table, the arrows move in it
    t->setAlternatingRowColors(true);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Makes one cell, right-aligned for numbers. It has no owner until setItem hands it to a table.
QTableWidgetItem* zelle(const QString& text, bool rechts = false)
{
    auto* item = new QTableWidgetItem(text);
    if (rechts)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Writes a day as dd.mm.yyyy with leading zeros, for example 01.01.1996. A negative number stands
// for no date and gives an empty cell.
QString tagestext(Tagnummer tag)
{
    if (tag < 0)
        return {};
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    return QString("%1.%2.%3").arg(t, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(j, 4, 10, QChar('0'));
}

// Turns minutes since midnight into hh:mm: 1439 gives 1439 / 60 = 23 and 1439 % 60 = 59, so 23:59.
QString uhr(int16_t minute)
{
    return QString("%1:%2").arg(minute / 60, 2, 10, QChar('0')).arg(minute % 60, 2, 10, QChar('0'));
}

}  // namespace

Tanbieterfenster::Tanbieterfenster(Tanwendung& anwendung, QWidget* parent) : QDialog(parent), anwendung_(anwendung)
{
    setObjectName("anbieterfenster");
    setWindowTitle("Anbieter");
    setModal(false);
    resize(720, 520);

    auto* listenkopf = new QLabel(QString::fromUtf8("Eingelesene &Anbieter:"), this);
    anbieterliste = tabelle(this, "anbieterliste", "Eingelesene Anbieter",
                            {"Name", "Vorwahl", "Ziele", "Takt (s)", "Einwahl (Pf)"});
    // The & in the label becomes a shortcut that moves the focus to its buddy, since a table has
    // no caption of its own to carry one.
    listenkopf->setBuddy(anbieterliste);
    auto* preiskopf = new QLabel(QString::fromUtf8("&Preise des gewählten Anbieters:"), this);
    preisliste = tabelle(this, "preisliste", "Preise des gewählten Anbieters",
                         {"Ziel", "Tage", "Von", "Bis", "Preis (Pf/Min.)", QString::fromUtf8("Gültig ab"),
                          QString::fromUtf8("Gültig bis")});
    preiskopf->setBuddy(preisliste);

    meldung = new QLabel(this);
    meldung->setObjectName("meldung");
    meldung->setWordWrap(true);
    meldung->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fehlerkopf = new QLabel(this);
    fehlerkopf->setObjectName("fehlerkopf");
    fehlerkopf->setWordWrap(true);
    fehlerliste = new QListWidget(this);
    fehlerliste->setObjectName("fehlerliste");
    fehlerliste->setAccessibleName("Fehler der Preisliste");
    fehlerkopf->setBuddy(fehlerliste);
    fehlerkopf->hide();
    fehlerliste->hide();

    einlesenknopf = new QPushButton(QString::fromUtf8("Preisliste &einlesen..."), this);
    einlesenknopf->setObjectName("einlesen");
    einlesenknopf->setToolTip(QString::fromUtf8(
        "Eine Preisliste (Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl;Gültig ab;Gültig bis) einlesen"));
    loeschenknopf = new QPushButton(QString::fromUtf8("Anbieter &löschen"), this);
    loeschenknopf->setObjectName("loeschen");
    schliessen = new QPushButton(QString::fromUtf8("S&chließen"), this);
    schliessen->setObjectName("schliessen");
    // Push buttons in a QDialog are auto-default unless told otherwise; switched off here, Close
    // cannot become the button that Enter presses.
    schliessen->setAutoDefault(false);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(einlesenknopf);
    knoepfe->addWidget(loeschenknopf);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    auto* spalte = new QVBoxLayout(this);
    spalte->addWidget(listenkopf);
    spalte->addWidget(anbieterliste, 2);
    spalte->addWidget(preiskopf);
    spalte->addWidget(preisliste, 3);
    spalte->addWidget(meldung);
    spalte->addWidget(fehlerkopf);
    spalte->addWidget(fehlerliste, 2);
    spalte->addLayout(knoepfe);

    // The error list has its place in the chain although it starts hidden; Tab passes over it
    // until it is shown.
    setTabOrder(anbieterliste, preisliste);
    setTabOrder(preisliste, fehlerliste);
    setTabOrder(fehlerliste, einlesenknopf);
    setTabOrder(einlesenknopf, loeschenknopf);
    setTabOrder(loeschenknopf, schliessen);

    connect(einlesenknopf, &QPushButton::clicked, this, &Tanbieterfenster::einlesenClick);
    connect(loeschenknopf, &QPushButton::clicked, this, &Tanbieterfenster::loeschenClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
    connect(anbieterliste, &QTableWidget::itemSelectionChanged, this, &Tanbieterfenster::auswahlChange);
    // The callback captures this, so the observation is held in a member of the window. The call
    // that follows does the first fill, as the observer reports later changes only.
    beobachtung_ = anwendung_.beobachten({Taenderung::anbieter}, [this](Taenderung) { auffrischen(); });
    auffrischen();
}

void Tanbieterfenster::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Rereading and fitting the window are kept to the times the program itself shows
    // it.
    if (!ereignis->spontaneous()) {
        // A list imported on the command line meanwhile is shown too.
        anwendung_.anbieterneulesen();
        auffrischen();
        fenstereinpassen(this);
    }
}

// Refills the provider table, the summary line and, through auswahlChange, the prices. The
// selection is kept by row number, not by name.
void Tanbieterfenster::auffrischen()
{
    // The flag is needed besides the counter: gezeigt_ starts at 0, so an application counter of 0
    // would otherwise look already shown and the first fill would be skipped.
    if (gefuellt_ && gezeigt_ == anwendung_.anbieterstand())
        return;
    gefuellt_ = true;
    gezeigt_ = anwendung_.anbieterstand();
    const std::vector<Tanbieter>& liste = anwendung_.anbieter();
    const int alt = anbieterliste->currentRow();
    // Changing rows and selection would otherwise emit itemSelectionChanged and run auswahlChange
    // on a half-filled table. With the signals blocked until the end of this method, it has to be
    // called by hand below.
    const QSignalBlocker sperre(anbieterliste);
    anbieterliste->setRowCount(int(liste.size()));
    int zeilen = 0;
    for (int i = 0; i < int(liste.size()); ++i) {
        const Tanbieter& a = liste[size_t(i)];
        QStringList ziele;
        for (const Tanbieterziel& z : a.ziele) {
            ziele << utf8zuqstring(zieltext(z));
            zeilen += int(z.zeilen.size());
        }
        anbieterliste->setItem(i, 0, zelle(utf8zuqstring(a.name)));
        anbieterliste->setItem(i, 1, zelle(a.vorwahl.empty() ? QString::fromUtf8("–") : QString::fromStdString(a.vorwahl)));
        anbieterliste->setItem(i, 2, zelle(ziele.join(", ")));
        anbieterliste->setItem(i, 3, zelle(QString::fromStdString(takttext(a.takt)), true));
        anbieterliste->setItem(i, 4, zelle(utf8zuqstring(pfennigtext(a.einwahl)), true));
    }
    anbieterliste->resizeColumnsToContents();
    if (liste.empty())
        meldung->setText(QString::fromUtf8("Noch keine Anbieter. „Preisliste einlesen...“ liest eine Liste ein; "
                                           "ein Beispiel liegt in /usr/share/doc/kostometer/examples."));
    else
        meldung->setText(QString::fromUtf8("%1 Anbieter mit %2 Preiszeilen.").arg(liste.size()).arg(zeilen));
    // Clamping keeps a row selected after the list shrinks: old row 4 with 3 providers left
    // becomes row 2, and -1 for no row becomes 0. An empty list must be left out, because
    // std::clamp requires an upper bound not below the lower one.
    if (!liste.empty())
        anbieterliste->selectRow(std::clamp(alt, 0, int(liste.size()) - 1));
    auswahlChange();
}

// Rebuilds the price table for the current provider and enables the delete button to match. Runs
// on a user's selection and at the end of each refill.
void Tanbieterfenster::auswahlChange()
{
    const int i = anbieterliste->currentRow();
    const std::vector<Tanbieter>& liste = anwendung_.anbieter();
    // A current row alone is not enough, since a table can have a current cell with nothing
    // selected. The bounds check covers a row that the application's list does not have.
    const bool gewaehlt = i >= 0 && size_t(i) < liste.size() && !anbieterliste->selectedItems().isEmpty();
    loeschenknopf->setEnabled(gewaehlt);
    preisliste->setRowCount(0);
    if (!gewaehlt)
        return;
    const Tanbieter& a = liste[size_t(i)];
    int r = 0;
    // The rows are counted first because setItem needs an existing row; r then starts again at 0
    // as the running row across all destinations.
    for (const Tanbieterziel& z : a.ziele)
        r += int(z.zeilen.size());
    preisliste->setRowCount(r);
    r = 0;
    for (const Tanbieterziel& z : a.ziele)
        for (const Tpreiszeile& p : z.zeilen) {
            preisliste->setItem(r, 0, zelle(utf8zuqstring(zieltext(z))));
            preisliste->setItem(r, 1, zelle(QString::fromLatin1(tagarttext(p.tage))));
            preisliste->setItem(r, 2, zelle(uhr(p.von)));
            preisliste->setItem(r, 3, zelle(uhr(p.bis)));
            preisliste->setItem(r, 4, zelle(utf8zuqstring(pfennigtext(p.preis)), true));
            preisliste->setItem(r, 5, zelle(tagestext(p.ab)));
            preisliste->setItem(r, 6, zelle(tagestext(p.bisjetzt)));
            ++r;
        }
    preisliste->resizeColumnsToContents();
}

// Asks for a file, through the injected chooser if one is set and the system dialog otherwise. An
// empty answer means cancelled and changes nothing.
void Tanbieterfenster::einlesenClick()
{
    const QString titel = QString::fromUtf8("Preisliste einlesen");
    const QString filter = QString::fromUtf8("Preislisten (*.csv *.txt);;Alle Dateien (*)");
    const QString datei = dateiwahl_ ? dateiwahl_(this, titel, filter)
                                     : QFileDialog::getOpenFileName(
                                           this, titel, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                           filter);
    if (!datei.isEmpty())
        einlesen(datei);
}

// Reads the file and passes its contents to the application, which parses and stores them. Each
// failure returns early through fehlerzeigen, so the old error list is hidden only after a full
// success.
void Tanbieterfenster::einlesen(const QString& datei)
{
    const std::filesystem::path pfad(datei.toStdString());
    const QString name = QString::fromStdString(pfad.filename().string());
    // Asking for one byte more than the limit tells a file of exactly preislistengrenze bytes,
    // which is accepted, from a longer one, which is refused below.
    const Twert<std::string> gelesen = dateilesen(pfad, preislistengrenze + 1);
    if (!gelesen || gelesen->size() > preislistengrenze) {
        // The order matters: a missing file is also a failed read and has its own wording, and
        // EFBIG remains for a read that succeeded but was too long.
        const std::string grund = fehlt(gelesen) ? "keine solche Datei"
                                  : !gelesen     ? gelesen.grund()
                                                 : systemgrund(EFBIG);
        fehlerzeigen(QString::fromUtf8("%1 wurde nicht eingelesen:").arg(datei), {QString::fromStdString(grund)});
        return;
    }
    const Tanwendung::Teinlesung e = anwendung_.anbietereinlesen(*gelesen);
    // A list without errors still counts as failed if it could not be saved, so both results are
    // checked.
    if (!e.liste.ok() || !e.gespeichert) {
        QStringList fehler;
        for (const Tpreislistenfehler& f : e.liste.fehler)
            fehler << QString::fromStdString(fehlertext(f));
        if (e.liste.weiterefehler > 0)
            fehler << QString::fromUtf8("… und %1 weitere Fehler").arg(e.liste.weiterefehler);
        if (!e.gespeichert)
            fehler << QString::fromStdString(e.gespeichert.grund());
        // The count is added up from its parts, not taken from the lines shown, as the line for
        // further errors stands for several: 20 listed and 7 further errors make 21 lines but a
        // count of 27.
        fehlerzeigen(QString::fromUtf8("%1 wurde nicht eingelesen, die Anbieter bleiben, wie sie waren (%2 Fehler):")
                         .arg(name)
                         .arg(e.liste.fehler.size() + e.liste.weiterefehler + (e.gespeichert ? 0 : 1)),
                     fehler);
        return;
    }
    fehlerkopf->hide();
    fehlerliste->hide();
    fehlerliste->clear();
    // Must come before the message is set: a refill writes the overall totals into the label, and
    // that text is then appended as %4. If the observer has already refilled the window, this call
    // returns at once.
    auffrischen();
    meldung->setText(QString::fromUtf8("%1 eingelesen: %2 Anbieter mit %3 Preiszeilen. %4")
                         .arg(name)
                         .arg(e.liste.anbieter.size())
                         .arg(e.liste.zeilen)
                         .arg(meldung->text()));
}

// Replaces earlier errors with the given ones and moves the focus to the first, so that the
// keyboard can go through them directly.
void Tanbieterfenster::fehlerzeigen(const QString& kopf, const QStringList& fehler)
{
    fehlerkopf->setText(kopf);
    fehlerliste->clear();
    fehlerliste->addItems(fehler);
    fehlerkopf->show();
    fehlerliste->show();
    fehlerliste->setCurrentRow(0);
    fehlerliste->setFocus();
}

// Deletes the current provider after a confirmation. With no valid row it does nothing.
void Tanbieterfenster::loeschenClick()
{
    const int i = anbieterliste->currentRow();
    if (i < 0 || size_t(i) >= anwendung_.anbieter().size())
        return;
    // The name is copied out before the deletion, because the failure message needs it afterwards
    // too.
    const QString name = utf8zuqstring(anwendung_.anbieter()[size_t(i)].name);
    if (!loeschenbestaetigen(this, QString::fromUtf8("Anbieter löschen"),
                             QString::fromUtf8("Soll der Anbieter „%1“ mit allen seinen Preisen gelöscht werden?").arg(name)))
        return;
    // The application numbers providers from 1, the table from 0: row 0 is deleted as provider 1.
    const Tergebnis e = anwendung_.anbieterloeschen(i + 1);
    if (!e) {
        fehlerzeigen(QString::fromUtf8("„%1“ wurde nicht gelöscht:").arg(name), {QString::fromStdString(e.grund())});
        return;
    }
    auffrischen();
}
