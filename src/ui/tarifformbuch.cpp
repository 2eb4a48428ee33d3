// The main window's choice of a phone book entry and of a provider.
#include "ui/tarifform.h"

#include <algorithm>
#include <QInputDialog>
#include <QComboBox>
#include <QTimer>

#include "platform/qtext.h"
#include "ui/meldung.h"
#include "ui/nedittarif.h"
#include "ui/zugang.h"

// Carries the user's choice of provider and phone book entry to the application, and brings the
// provider box back in line with the application's state. The handlers pass on an index or a
// position and keep no copy of the choice; malen() later calls anbieterzeigen(), which compares
// box and state and writes the differences with signals blocked. Position 0 stands for no entry.
// Adding, editing and deleting go through a dialog first, and a failed result is reported with the
// phone book's path.
void Ttarifform::anbieterChange()
{
    minimiertmelden();
    anwendung_.anbieterwaehlen(std::max(0, anbieter->currentIndex()));
}

void Ttarifform::anbieterzeigen()
{
    // The list is rebuilt at the first painting and whenever the application's provider count of
    // changes moves on; otherwise an open box would be emptied by each repaint.
    if (!anbietergefuellt_ || gezeigteanbieter_ != anwendung_.anbieterstand()) {
        anbietergefuellt_ = true;
        gezeigteanbieter_ = anwendung_.anbieterstand();
        const QSignalBlocker sperre(anbieter);
        anbieter->clear();
        anbieter->addItem(QString::fromLatin1(telekomname));
        for (const Tanbieter& a : anwendung_.anbieter())
            anbieter->addItem(utf8zuqstring(anbietertext(a)));
    }
    // A refill leaves the box on row 0, so with provider 2 chosen this step moves it back to row
    // 2.
    if (anbieter->currentIndex() != anwendung_.stand().anbieter) {
        const QSignalBlocker sperre(anbieter);
        anbieter->setCurrentIndex(anwendung_.stand().anbieter);
    }
    // The question waits for the event loop, so the painting ends before the dialog opens. The
    // flag stops repaints from queueing a second one meanwhile.
    if (anwendung_.stand().zonefrage > 0 && !zonefragend_) {
        zonefragend_ = true;
        QTimer::singleShot(0, this, &Ttarifform::zonefragen);
    }
}

void Ttarifform::zonefragen()
{
    // Kept from before the dialog, whose own event loop lets the state change while it is open.
    const int position = anwendung_.stand().zonefrage;
    const Tanbieter* a = anwendung_.gewaehlteranbieter();
    if (position <= 0 || !a) {
        zonefragend_ = false;
        return;
    }
    // Asked once: the answer is kept beside the phone book.
    QStringList zonen;
    for (const Ttarifzone z : anbieterzonen)
        zonen << QString::fromLatin1(zonenname(z));
    bool ok = false;
    const QString antwort = QInputDialog::getItem(
        this, QString::fromUtf8("Zone des Eintrags"),
        QString::fromUtf8("%1 rechnet nach Zonen ab. In welcher Zone liegt „%2“?")
            .arg(utf8zuqstring(anbietertext(*a)), utf8zuqstring(anwendung_.telefonbuch().eintrag(position).protokolltext())),
        zonen, 0, false, &ok);
    // Released before malen(), because anbieterzeigen() queues the next question only while the
    // flag is down.
    zonefragend_ = false;
    if (position != anwendung_.stand().zonefrage) {
        malen();  // the choice changed meanwhile; its own question comes
        return;
    }
    if (!ok) {
        anwendung_.zonefrageablehnen();
        return;
    }
    // The names were added in the order of anbieterzonen, so an index fits both; an answer not
    // found gives -1 and falls to the first zone.
    const Tergebnis e = anwendung_.eintragszonesetzen(position, anbieterzonen[std::max<qsizetype>(0, zonen.indexOf(antwort))]);
    if (!e)
        fehlermelden(kontext_.pfade.zonendatei(), e.grund());
}

std::string Ttarifform::listentext() const
{
    const int p = gewaehlteposition();
    return p > 0 ? anwendung_.telefonbuch().eintrag(p).anzeigetext() : std::string();
}

int Ttarifform::listenindex(int position) const
{
    if (position <= 0)
        return -1;
    return Telefonnummer->findData(position);
}

// Compares the application's text, not the box's, which may carry " (kostenlos)" behind it. Of
// entries with equal text the first one wins.
int Ttarifform::listenindex(const std::string& text) const
{
    for (const Tlisteneintrag& e : anwendung_.liste())
        if (e.position > 0 && e.text == text)
            return Telefonnummer->findData(e.position);
    return -1;
}

void Ttarifform::listefuellen()
{
    anwendung_.listefuellen();
}

void Ttarifform::TelefonnummerChange()
{
    // The list's item names its entry by position, so two entries shown alike stay apart.
    const int i = Telefonnummer->currentIndex();
    minimiertmelden();
    // No row (-1) becomes position 0, which clears the choice.
    anwendung_.eintragwaehlen(i < 0 ? 0 : Telefonnummer->itemData(i).toInt());
}

void Ttarifform::TelefonnummerClick()
{
    TelefonnummerChange();
}

void Ttarifform::auswahlwegClick()
{
    anwendung_.eintragwaehlen(0);
    ansagen(this, QString::fromUtf8("Telefonbuchauswahl entfernt, das Kostenraster gilt"));
}

void Ttarifform::addnummerClick()
{
    // Checked before the editor opens, so nobody fills in an entry that has no room.
    if (anwendung_.buchvoll()) {
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8("Eintrag hinzufügen"),
                        "Die maximale Anzahl der Telefonbucheinträge ist leider erreicht.", QMessageBox::Ok, this);
        box.exec();
        return;
    }
    const Tbucheintrag neu = anwendung_.neuereintrag();
    Tnedittarif* editor = nedittarif();
    editor->setWindowTitle("Neuer Eintrag");
    editor->eintragzeigen(neu);
    if (editor->exec() != QDialog::Accepted)
        return;
    const Tergebnis e = anwendung_.eintraghinzufuegen(editor->eintraglesen(neu));
    if (!e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}

void Ttarifform::editnummerClick()
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return;
    Tnedittarif* editor = nedittarif();
    editor->setWindowTitle(Tnedittarif::titel);
    // A copy, so the editor's fields are read back onto the entry as it was shown.
    const Tbucheintrag alt = anwendung_.telefonbuch().eintrag(p);
    editor->eintragzeigen(alt);
    if (editor->exec() != QDialog::Accepted)
        return;
    const Tergebnis e = anwendung_.eintragaendern(p, editor->eintraglesen(alt));
    if (!e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}

void Ttarifform::loeschnummerClick()
{
    const int p = gewaehlteposition();
    if (p <= 0)
        return;
    // The question names the entry; Enter keeps it.
    if (!loeschenbestaetigen(this, QString::fromUtf8("Eintrag löschen"),
                             QString::fromUtf8("Soll der Eintrag „%1“ tatsächlich aus dem Telefonbuch gelöscht werden?")
                                 .arg(utf8zuqstring(anwendung_.telefonbuch().eintrag(p).protokolltext()))))
        return;
    const Tergebnis e = anwendung_.eintragloeschen(p);
    if (!e)
        fehlermelden(kontext_.pfade.telefonbuchdatei(), e.grund());
}
