#include "ui/tarifform.h"

#include <algorithm>
#include <QInputDialog>
#include <QMouseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "platform/anrufquellen.h"
#include "platform/qtext.h"
#include "platform/waehlsteuerung.h"
#include "anwendung/anzeige.h"
#include "ui/anbieterfenster.h"
#include "ui/fensterplatz.h"
#include "ui/hint.h"
#include "ui/meldung.h"
#include "ui/nedittarif.h"
#include "ui/pruefer.h"
#include "ui/modemsetup.h"
#include "ui/protokolldialog.h"
#include "ui/zugang.h"

namespace {

// The application's dial-out on the window's port, its lock and its dial tone.
class Twahladapter final : public Twaehler {
public:
    explicit Twahladapter(Twahlsteuerung& wahl) : wahl_(wahl) {}
    bool aktiv() const override { return wahl_.aktiv(); }
    Tergebnis waehlen(const std::string& geraet, const Twahlauftrag& auftrag) override
    {
        return wahl_.waehlen(geraet, auftrag);
    }
    void auflegen() override { wahl_.auflegen(); }
    std::string zustandstext() const override { return wahl_.zustandstext().toStdString(); }
    std::optional<bool> eigenerdcd(const std::string& geraet) const override { return wahl_.eigenerdcd(geraet); }

private:
    Twahlsteuerung& wahl_;
};

}  // namespace

Tanwendungsdienste anwendungsdienste(const Tkontext& k)
{
    Tanwendungsdienste d;
    d.uhr = k.uhr;
    d.seriell = k.seriell;
    d.quellen = k.quellen;
    d.ersteinstanz = k.ersteinstanz;
    d.dateien.datenordner = k.pfade.programmverzeichnis;
    if (!k.pfade.programmverzeichnis.empty())
        d.dateien.telefonbuchdatei = k.pfade.telefonbuchdatei();
    if (!k.pfade.windowsverzeichnis.empty())
        d.dateien.profildatei = k.pfade.profildatei();
    if (!k.pfade.programmverzeichnis.empty()) {
        d.dateien.anbieterdatei = k.pfade.anbieterdatei();
        d.dateien.zonendatei = k.pfade.zonendatei();
    }
    return d;
}

Ttarifform::Ttarifform(Tkontext& kontext, Tanwendung& anwendung, QWidget* parent)
    : QWidget(parent), kontext_(kontext), anwendung_(anwendung), speicherorte_(&anwendung_)
{
    setObjectName("tarifform");
    zugangeinrichten();  // before the controls, so that they get their interfaces at once
    setWindowTitle(QString::fromStdString(titeltexte(kontext_.ersteinstanz, false, {}, {}).fenster));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont systemschrift("Liberation Sans");
    systemschrift.setStyleHint(QFont::SansSerif);
    systemschrift.setPixelSize(13);
    setFont(systemschrift);
    setFixedSize(fensterbreite, fensterhoehe);
    steuerelementeanlegen();
    HHint1 = new THHint(this);

    zeitgeber = new QTimer(this);
    zeitgeber->setObjectName("zeitgeber");
    zeitgeber->setInterval(zeitgeberintervall);
    connect(zeitgeber, &QTimer::timeout, this, &Ttarifform::zeitgeberTimer);
    zeitgeber->start();

    // The dial-out with its dial tone; the window shows its state and passes on presses.
    wahl_ = new Twahlsteuerung(*kontext_.uhr, [this](const std::string& name) { kontext_.tonspielen(name); },
                               kontext_.sperrordner, this);
    waehler_ = std::make_unique<Twahladapter>(*wahl_);
    anwendung_.waehlersetzen(waehler_.get());
    connect(wahl_, &Twahlsteuerung::zustandgeaendert, this, [this] {
        dialupzeigen();
        // The status line, the title, the tray and Stop follow the dial-out's state.
        anwendung_.zustandaktualisieren();
    });
    connect(wahl_, &Twahlsteuerung::beendet, this, [this](const QString& meldung) {
        mitteilen(QString::fromUtf8("Anwählen fehlgeschlagen"), meldung);
        wahlmelden(meldung);
    });
    // Calls of a softphone or a phone's modem; only the first instance lets them start calls.
    if (kontext_.ersteinstanz)
        anrufquellen_ = new Tanrufquellen(
            [this](Tanrufquelle quelle, const Tanrufmeldung& meldung) {
                minimiertmelden();
                anwendung_.anrufmelden(quelle, meldung);
            },
            [this](Tanrufquelle quelle, const std::optional<Tquellenstand>& stand) {
                anwendung_.quellenstand(quelle, stand);
            },
            this);
    // Whatever changes the application (this window, the line, a source, the remote
    // control) is painted once the action has completed.
    beobachtung_ = anwendung_.beobachten({Taenderung::gespraech, Taenderung::einstellungen}, [this](Taenderung art) {
        if (art == Taenderung::einstellungen)
            schalterzeigen();
        else if (!imaufbau_)
            malen();
    });
    tarifformzugang(this);  // what a screen reader learns of the window
}

// The sources go first: none may tell the application of a call while it is taken down.
Ttarifform::~Ttarifform()
{
    beobachtung_.ende();
    delete anrufquellen_;
}

void Ttarifform::schalterzeigen()
{
    // The menus' switches show the settings, however they were changed.
    const Teinstellungen& e = anwendung_.einstellungen();
    for (QAction* a : tonaktionen_)
        if (a->isChecked() != e.ton)
            a->setChecked(e.ton);
    if (traymeldungaktion_ && traymeldungaktion_->isChecked() != e.traymeldung) {
        const QSignalBlocker sperre(traymeldungaktion_);
        traymeldungaktion_->setChecked(e.traymeldung);
    }
}

void Ttarifform::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A minimized window is not refreshed, also while a remote command acts.
    if (event->type() == QEvent::WindowStateChange)
        minimiertmelden();
}

void Ttarifform::quelleneinstellen()
{
    if (anrufquellen_)
        anrufquellen_->einstellen(anwendung_.anrufquellen(), anwendung_.einstellungen().modem.softphone);
}

void Ttarifform::quellenmeldungzeigen(const QString& text)
{
    letztequellenmeldung_ = text;
    ++quellenmeldungen_;
    std::fprintf(stderr, "kostometer: %s\n", text.toUtf8().constData());  // no C++ stream at the start
    // The tray and the notifications take it with the other messages; without either, a
    // box that waits for nobody, a new message in the old one's place.
    if (trayda() || kontext_.mitteilung)
        return;
    if (!quellenbox_)
        quellenbox_ = hinweisbox(this, QMessageBox::Information, "Kostometer", text, "quellenhinweis");
    quellenbox_->setText(text);
    if (!imbeenden_)
        quellenbox_->show();
}

Tprotokolldialog* Ttarifform::protokolldialog()
{
    if (!protokolldialog_) {
        protokolldialog_ = new Tprotokolldialog(kontext_, anwendung_, this);
        protokolldialog_->setzspeicherorte(&speicherorte_);
    }
    return protokolldialog_;
}

void Ttarifform::monatsgrenzeClick()
{
    // A text read as every amount is: "0,30" and "0.30" alike, whatever the locale says.
    QInputDialog dialog(this);
    dialog.setObjectName("monatsgrenze");
    dialog.setWindowTitle("Monatsgrenze");
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QString::fromUtf8("Grenze der Kosten eines Monats in DM (0 für keine):"));
    dialog.setTextValue(QString::fromStdString(betragtext(anwendung_.grenze())));
    if (auto* feld = dialog.findChild<QLineEdit*>()) {
        feld->setValidator(new Tbetragpruefer(feld));
        feld->setAccessibleName("Monatsgrenze in DM");
    }
    if (dialog.exec() == QDialog::Accepted)
        // Read once, here where it is typed.
        anwendung_.grenzesetzen(Tbetrag::ausdm(textzubetrag(dialog.textValue().toStdString())));
}

Tnedittarif* Ttarifform::nedittarif()
{
    if (!nedittarif_)
        nedittarif_ = new Tnedittarif(this);
    return nedittarif_;
}

Tanbieterfenster* Ttarifform::anbieterfenster()
{
    if (!anbieterfenster_) {
        anbieterfenster_ = new Tanbieterfenster(anwendung_, this);
    }
    return anbieterfenster_;
}

void Ttarifform::anbieterfensterClick()
{
    // One window beside the meter: opened again, it comes to the front as it is.
    Tanbieterfenster* f = anbieterfenster();
    f->auffrischen();
    f->show();
    f->raise();
    f->activateWindow();
}

Tmodemsetup* Ttarifform::modemsetup()
{
    if (!modemsetup_)
        modemsetup_ = new Tmodemsetup(this);
    return modemsetup_;
}

void Ttarifform::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!gezeigt_) {
        gezeigt_ = true;
        FormShow();
    }
}


void Ttarifform::FormShow()
{
    // A further meter opens cascaded from the first, so the user sees that there are two.
    if (QScreen* s = screen())
        move(startplatz(s->availableGeometry(), frameGeometry(), kontext_.ersteinstanz ? 0 : std::max(1, kontext_.instanzstufe)));
    // The window is painted once it is complete, at the end of this.
    imaufbau_ = true;
    anwendung_.starten();
    quelleneinstellen();
    systemmenueanlegen();
    verbleibend->setMaximum(zeigerskala);
    verbleibend->setMinimum(0);
    verbleibend->setValue(0);
    if (!kontext_.ersteinstanz) {
        modemonlinelabel->hide();
        modemgreen->hide();
        modemred->hide();
    }
    imaufbau_ = false;
    malen();
    // A store of providers that cannot be read is told, and left for the user to mend.
    if (!anwendung_.anbieterfehler().empty())
        hinweisbox(this, QMessageBox::Warning, "Kostometer", QString::fromStdString(anwendung_.anbieterfehler()),
                   "anbieterhinweis")
            ->show();
    // A book beyond the editor's capacity is told once, without stopping the start.
    if (const std::string hinweis = kapazitaetshinweis(anwendung_.telefonbuch()); !hinweis.empty())
        hinweisbox(this, QMessageBox::Information, "Kostometer", QString::fromStdString(hinweis), "buchhinweis")->show();
}

// ---------------------------------------------------------------- actions

void Ttarifform::dauerChange()
{
    minimiertmelden();
    anwendung_.dauertippen(qstringzuutf8(dauer->text()));
}

void Ttarifform::tarifeClick()
{
    minimiertmelden();
    anwendung_.zellewaehlen({tarife->currentColumn(), tarife->currentRow()});
}

void Ttarifform::StartClick()
{
    minimiertmelden();
    anwendung_.start();
    if (!zeitgeber->isActive())
        zeitgeber->start();
}

void Ttarifform::EndeClick()
{
    minimiertmelden();
    anwendung_.stopp();
}

void Ttarifform::zeitgeberTimer()
{
    minimiertmelden();
    anwendung_.ticken();
}

void Ttarifform::fehlermelden(const std::filesystem::path& datei, const std::string& grund)
{
    QMessageBox::critical(this, "Kostometer", QString::fromStdString(schreibfehlertext(datei, grund)));
}

void Ttarifform::protokollviewClick()
{
    // One viewer beside the meter: opened again, it comes to the front as it is.
    Tprotokolldialog* d = protokolldialog();
    if (d->isMinimized())
        d->showNormal();
    d->show();
    d->raise();
    d->activateWindow();
}

void Ttarifform::BeendenClick()
{
    // The last window closed ends the message loop.
    if (beenden(true))
        close();
}

bool Ttarifform::beenden(bool fragen, bool unbeaufsichtigt)
{
    if (anwendung_.beendet())
        return true;
    std::vector<std::string> fehler;
    if (fragen) {
        fehler = anwendung_.sichern();
        if (!fehler.empty()) {
            QStringList zeilen;
            for (const std::string& f : fehler)
                zeilen << QString::fromStdString(f);
            QMessageBox box(QMessageBox::Warning, "Kostometer",
                            zeilen.join('\n') + QString::fromUtf8("\n\nTrotzdem beenden?"),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::No);
            if (box.exec() != QMessageBox::Yes)
                return false;  // the window stays, and so does the call
            fehler.clear();
        }
    }
    imbeenden_ = true;
    const std::vector<std::string> rest = anwendung_.beenden(fragen);
    imbeenden_ = false;
    fehler.insert(fehler.end(), rest.begin(), rest.end());
    if (!fehler.empty()) {
        // Printed always, shown when there is a window to show it on; the run ends anyway.
        QStringList zeilen;
        for (const std::string& f : fehler) {
            std::fprintf(stderr, "kostometer: %s\n", f.c_str());
            zeilen << QString::fromStdString(f);
        }
        if (isVisible() && unbeaufsichtigt)
            selbstschliessendmelden(this, zeilen.join('\n'));
        else if (isVisible())
            QMessageBox::critical(this, "Kostometer", zeilen.join('\n'));
    }
    return true;
}

void Ttarifform::closeEvent(QCloseEvent* event)
{
    // Every way of ending (the menu's Schließen, the close box, Alt+F4, the desktop's
    // logout) saves as Beenden does; a failed write is told, and the program ends.
    beenden(false);
    event->accept();
}
