/*
 * Lets the user choose by which sources calls are recognized, and carries the choice between the
 * widgets and a Tmodemwerte. setzwerte fills the widgets and werteholen reads them back, replacing
 * blank input with defaults; werteholen does not check the address, which is left to pruefen.
 * merken keeps a copy of the widgets' state in gemerkt_, and zurueck restores it.
 */
#include "ui/gespraechserkennung.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>

#include "modem/baresip.h"

namespace {

// T needs a constructor taking the parent, and setText. The name must be Latin-1, while the text
// is read as UTF-8 for its umlauts.
template <class T>
T* anlegen(QWidget* eltern, const char* name, const char* text, int x, int y, int w)
{
    auto* k = new T(eltern);
    k->setObjectName(QString::fromLatin1(name));
    k->setText(QString::fromUtf8(text));
    k->setGeometry(x, y, w, 20);
    return k;
}

}  // namespace

// Places the widgets at fixed pixel positions. It ends with the default values and a merken, so
// zurueck has a valid state to return to from the start.
Tgespraechserkennung::Tgespraechserkennung(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("gespraechserkennung"));
    setTitle(QString::fromUtf8(" Gespräche erkennen über "));
    traeger = anlegen<QCheckBox>(this, "erkennungtraeger", "T&rägersignal (Modem, Netz)", 10, 16, 164);
    traeger->setToolTip(QString::fromUtf8(
        "Der Träger des Modems oder die Netzwerk-@verbindung oben: ein Gespräch läuft,@solange sie besteht."));
    modemmanager = anlegen<QCheckBox>(this, "erkennungmodemmanager", "Mo&demManager", 178, 16, 124);
    modemmanager->setToolTip(QString::fromUtf8(
        "Gespräche eines Linux-Telefons (GNOME Calls,@Plasma Dialer) über ModemManager@auf dem Systembus."));
    baresip = anlegen<QCheckBox>(this, "erkennungbaresip", "&Softphone (baresip)", 10, 38, 140);
    baresip->setToolTip(QString::fromUtf8(
        "Gespräche des Softphones baresip, gemeldet@über sein Modul ctrl_tcp an der Adresse@daneben (Rechner:Port)."));
    softphone = new QLineEdit(this);
    softphone->setObjectName(QStringLiteral("softphoneadresse"));
    softphone->setGeometry(154, 37, 148, 22);
    // Holds for setText as well: a longer address passed to setzwerte is cut to 64 characters.
    softphone->setMaxLength(64);
    softphone->setPlaceholderText(QString::fromLatin1(softphonestandard));
    softphone->setAccessibleName(QStringLiteral("Adresse des Softphones"));
    softphone->setToolTip(QString::fromUtf8(
        "Die Adresse von ctrl_tcp, etwa 127.0.0.1:4444.@Ein anderer Rechner wird mit seiner@IP-Adresse genannt."));
    ofono = anlegen<QCheckBox>(this, "erkennungofono", "o&Fono", 178, 60, 124);
    ofono->setToolTip(QString::fromUtf8("Gespräche eines Telefons über oFono@auf dem Systembus."));
    eingehend = anlegen<QCheckBox>(this, "erkennungeingehend", "eingehende mit&zählen", 10, 60, 164);
    eingehend->setToolTip(QString::fromUtf8(
        "Auch Gespräche messen, die ankommen;@sonst nur die, die Sie führen@(Softphone, ModemManager, oFono)."));
    // The order follows the rows from left to right. It is set by hand because ofono is created
    // before eingehend but stands to the right of it.
    setTabOrder(traeger, modemmanager);
    setTabOrder(modemmanager, baresip);
    setTabOrder(baresip, softphone);
    setTabOrder(softphone, eingehend);
    setTabOrder(eingehend, ofono);
    // The address counts only for the softphone.
    softphone->setEnabled(false);
    connect(baresip, &QCheckBox::toggled, softphone, &QLineEdit::setEnabled);
    setzwerte(Tmodemwerte{});
    merken();
}

// Ticking baresip here also enables the address field through its toggled signal. gemerkt_ is not
// touched; a caller who wants this state as the one to return to calls merken afterwards.
void Tgespraechserkennung::setzwerte(const Tmodemwerte& werte)
{
    traeger->setChecked(werte.anrufquellen.traeger);
    baresip->setChecked(werte.anrufquellen.baresip);
    modemmanager->setChecked(werte.anrufquellen.modemmanager);
    ofono->setChecked(werte.anrufquellen.ofono);
    softphone->setText(QString::fromStdString(werte.softphone));
    eingehend->setChecked(werte.eingehend);
}

// Writes only the sources, the address and the incoming flag; the other fields of werte keep what
// the caller put there.
void Tgespraechserkennung::werteholen(Tmodemwerte& werte) const
{
    // The four values are all bool, so a swapped pair would compile unnoticed: the order here is
    // carrier, baresip, ModemManager, oFono. If none is ticked, the default choice of
    // Tanrufquellenwahl takes effect.
    werte.anrufquellen = {traeger->isChecked(), baresip->isChecked(), modemmanager->isChecked(), ofono->isChecked()};
    if (werte.anrufquellen == Tanrufquellenwahl{false, false, false, false})
        werte.anrufquellen = Tanrufquellenwahl{};
    const QString adresse = softphone->text().trimmed();
    werte.softphone = adresse.isEmpty() ? std::string(softphonestandard) : adresse.toStdString();
    werte.eingehend = eingehend->isChecked();
}

// Returns true if the input may be accepted. When it returns false, the user has been asked or
// told and the address field has the focus. With baresip unticked the address is not looked at.
bool Tgespraechserkennung::pruefen(QWidget* fenster)
{
    if (!baresip->isChecked())
        return true;
    // The same replacement as in werteholen, so what is checked is the address that will be used.
    const QString text = softphone->text().trimmed().isEmpty() ? QString::fromLatin1(softphonestandard)
                                                               : softphone->text().trimmed();
    const auto adresse = softphoneadresse(text.toStdString());
    if (!adresse) {
        QMessageBox::warning(fenster, QStringLiteral("Modem einstellen"),
                             QString::fromUtf8("„%1“ ist keine Adresse des Softphones. Erwartet wird Rechner:Port "
                                               "mit einer IP-Adresse oder localhost, etwa 127.0.0.1:4444.")
                                 .arg(text));
        softphone->setFocus();
        return false;
    }
    if (adresse->lokal)
        return true;
    // ctrl_tcp has no password: whoever reaches the address can tell the meter of calls.
    const auto antwort = QMessageBox::question(
        fenster, QStringLiteral("Modem einstellen"),
        QString::fromUtf8("Das Softphone unter %1 läuft auf einem anderen Rechner. Seine Steuerung ctrl_tcp fragt "
                          "kein Passwort ab: wer diese Adresse erreicht, kann dem Kostometer Gespräche melden, und "
                          "baresip nimmt dort Befehle von jedem an.\n\nDiese Adresse trotzdem verwenden?")
            .arg(text),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default button, so Enter declines; any answer but Yes leads back to the field.
    if (antwort == QMessageBox::Yes)
        return true;
    softphone->setFocus();
    return false;
}

// Keeps the raw state, unlike werteholen: a blank address stays blank and four unticked sources
// stay unticked, so zurueck shows exactly what was there.
void Tgespraechserkennung::merken()
{
    gemerkt_ = Tmodemwerte{};
    gemerkt_.anrufquellen = {traeger->isChecked(), baresip->isChecked(), modemmanager->isChecked(), ofono->isChecked()};
    gemerkt_.softphone = softphone->text().toStdString();
    gemerkt_.eingehend = eingehend->isChecked();
}

void Tgespraechserkennung::zurueck()
{
    setzwerte(gemerkt_);
}
