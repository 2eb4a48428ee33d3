// The main window's modem settings and dial-out.
#include "ui/tarifform.h"

#include <QApplication>
#include <QToolButton>
#include <QToolTip>

#include "platform/modemmanager.h"
#include "platform/waehlsteuerung.h"
#include "ui/hint.h"
#include "ui/meldung.h"
#include "ui/modemsetup.h"
#include "ui/tarifformteile.h"

using namespace tarifformteil;

void Ttarifform::modemsetupaufrufClick()
{
    QApplication::processEvents();
    Tmodemsetup* dialog = modemsetup();
    if (kontext_.quellen)
        dialog->setzquellen(kontext_.quellen->geraete(), kontext_.quellen->schnittstellen());
    dialog->setzwerte(anwendung_.einstellungen().modem);
    // What keeps the modem from the meter: ModemManager on the port, a kernel list for root.
    bool kernelliste = anwendung_.kernellisteverweigert();
    if (!kernelliste && kontext_.seriell)
        kernelliste = kontext_.seriell->zeilenstatus().fehlernummer() == EACCES;
    dialog->setzhinweise(modemmanageraktiv(), kernelliste);
    if (dialog->exec() == QDialog::Accepted) {
        anwendung_.modemwertesetzen(dialog->werte());
        quelleneinstellen();
    }
    modemsetupaufruf->setChecked(false);
    dialupzeigen();
}

void Ttarifform::dialupClick()
{
    // A second press while it dials hangs up and starts nothing.
    const Tergebnis e = anwendung_.anwaehlenumschalten();
    dialupzeigen();  // a press that dialled nothing leaves the button as it was
    if (!e)
        wahlmelden(QString::fromStdString(e.grund()));
}

void Ttarifform::wahlmelden(const QString& meldung, const QString& titel)
{
    // Told without waiting and without modality: Start and Beenden stay usable, and a
    // dial-out that ends again and again (remote WAEHLEN to a busy line) shows its last
    // message in the one box instead of piling up boxes.
    if (!wahlbox_) {
        wahlbox_ = hinweisbox(this, QMessageBox::Warning, titel, meldung, "wahlmeldung");
    } else {
        wahlbox_->setWindowTitle(titel);
        wahlbox_->setText(meldung);
    }
    wahlbox_->show();
    wahlbox_->raise();
}

void Ttarifform::dialupzeigen()
{
    const bool aktiv = anwendung_.waehltgerade();
    const bool geraet = anwendung_.modemgesetzt();
    const bool bereit = anwendung_.waehlbar();
    QString hinweis = aktiv ? wahl_->zustandstext()
                      : geraet ? QString::fromUtf8(dialuphinweis)
                               : QString::fromUtf8("Kein Modem eingestellt: im Kontextmenü unter@„Modem einstellen...“ den Anschluss wählen.");
    dialup->setEnabled(bereit);
    dialup->setChecked(aktiv);
    if (dialup->toolTip() != hinweis) {
        dialup->setToolTip(hinweis);
        // The state shows where the hints show, at the button.
        if (aktiv && dialup->isVisible())
            QToolTip::showText(dialup->mapToGlobal(QPoint(0, dialup->height())), THHint::hinttext(dialup), dialup);
    }
    for (QAction* a : wahlaktionen_) {
        a->setEnabled(bereit);
        a->setChecked(aktiv);
    }
}

QTimer* Ttarifform::freitimeruhr() const
{
    return wahl_->freitimer();
}

void Ttarifform::freitimerTimer()
{
    wahl_->freitimerTimer();
}
