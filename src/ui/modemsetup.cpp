/*
 * Builds the modem dialog at fixed pixel places and moves its values between the settings record
 * and the controls. Both setzwerte() and werte() go through a Stand, a plain copy of what the
 * controls show; the same copy, taken at each opening, is what reject() puts back. The group for
 * recognising calls keeps its own values and is called beside the Stand at each of these points.
 * The lower part is laid out anew whenever the notes change, so the dialog's height follows their
 * text.
 */
#include "ui/modemsetup.h"
#include "ui/gespraechserkennung.h"
#include "ui/zugang.h"

#include "platform/qtext.h"
#include "ui/pruefer.h"
#include "ui/fensterplatz.h"
#include "ui/hint.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QShortcut>
#include <QRegularExpressionValidator>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

// The ids of the way of dialling in wahlgruppe.
enum Wahl { ton = 0, puls = 1, anders = 2 };
// setzwerte() compares with these texts and werte() writes them, so a changed one would make
// stored values show up as an own prefix.
const char* const tonwahl = "ATDT";
const char* const pulswahl = "ATDP";
constexpr qsizetype prefixlaenge = 20;  // what the settings store of an own prefix

// The position is both the button's id and the value stored in modeman, so the order must stay: 2
// is Com 2.
constexpr std::array<const char*, 5> modemanitems = {"k&eins", "&Com 1", "Co&m 2", "Com &3",
                                                     "Com &4"};

// An exclusive group refuses to uncheck its last button, so it lets go for a moment.
void gruppesetzen(QButtonGroup* gruppe, int id)
{
    // An id no button has, such as the -1 that checkedId() gives with nothing checked, falls
    // through and leaves the group without a choice.
    if (QAbstractButton* knopf = gruppe->button(id)) {
        knopf->setChecked(true);
        return;
    }
    if (QAbstractButton* gewaehlt = gruppe->checkedButton()) {
        gruppe->setExclusive(false);
        gewaehlt->setChecked(false);
        gruppe->setExclusive(true);
    }
}

// Makes a control as a child of eltern, which owns it; x and y count from eltern's corner, so
// controls in a group box are placed relative to that box.
template <class T>
T* anlegen(QWidget* eltern, const char* name, int x, int y, int w, int h)
{
    auto* control = new T(eltern);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(x, y, w, h);
    return control;
}

// The buddy makes the label's Alt key lead into the field. It needs its object name beforehand,
// because the label's name is built from it: dialinit gives dialinitlabel.
QLabel* beschriftung(QWidget* eltern, const char* text, QWidget* buddy, int x, int y, int w)
{
    auto* label = new QLabel(QString::fromUtf8(text), eltern);
    label->setObjectName(buddy->objectName() + QStringLiteral("label"));
    label->setGeometry(x, y, w, 14);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

Tmodemsetup::Tmodemsetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("modemsetup"));
    setWindowTitle(QStringLiteral("Modem einstellen"));
    // The places below are pixels, so the font is fixed in pixels too (8 pt at 96 dpi).
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setStyleHint(QFont::SansSerif);
    schrift.setPixelSize(11);
    schrift.setBold(true);
    setFont(schrift);
    setFixedSize(325, 308);  // one row more than laid out, for the redial settings
    // Made before the controls: it learns of them through ChildAdded and of the tips they get
    // later through ToolTipChange.
    new THHint(this);  // owned by the dialog; serves its multi-line hints

    // The order counts: knoepfeanlegen() chains the tab order to controls of the two steps before
    // it, and hinweisezeigen() and stand() use controls from the whole dialog.
    anschlussanlegen();
    befehleanlegen();
    geraetanlegen();
    knoepfeanlegen();
    hinweisezeigen();

    // Gives reject() something valid to restore even when the dialog was not shown before.
    beimoeffnen = stand();
}

// The port, the line state query and the dialling method.
void Tmodemsetup::anschlussanlegen()
{
    modeman = anlegen<QGroupBox>(this, "modeman", 8, 4, 309, 44);
    modeman->setTitle(QStringLiteral(" Modem ist angeschlossen an "));
    modemangruppe = new QButtonGroup(this);
    // The first port stands at 6 + 1 * 60 = 66, the fourth at 246, and that one ends at 306, just
    // inside the box's width of 309.
    for (int i = 0; i < int(modemanitems.size()); ++i) {
        // "keins" is narrower than the four ports.
        auto* knopf = i == 0 ? anlegen<QRadioButton>(modeman, "", 8, 18, 54, 20)
                             : anlegen<QRadioButton>(modeman, "", 6 + i * 60, 18, 60, 20);
        // anlegen() got an empty name; the real one comes from the index, modeman0 to modeman4.
        knopf->setObjectName(QStringLiteral("modeman%1").arg(i));
        knopf->setText(QString::fromLatin1(modemanitems[i]));
        modemangruppe->addButton(knopf, i);
    }
    modemangruppe->button(0)->setChecked(true);

    checkonlywinports = anlegen<QCheckBox>(this, "checkonlywinports", 12, 52, 300, 20);
    checkonlywinports->setText(QString::fromUtf8("Leit&ungszustand beim Treiber abfragen"));
    checkonlywinports->setToolTip(QString::fromUtf8(
        "Wenn Sie diese Option einschalten, wird jeder Port@kurz geöffnet, sein Leitungszustand "
        "beim seriellen@Treiber abgefragt (TIOCMGET) und der Port wieder@geschlossen. Sonst "
        "wird die Liste des Kernels@/proc/tty/driver/serial gelesen, die nur root@lesen darf."));
    checkonlywinports->setChecked(true);

    wahlverfahren = anlegen<QGroupBox>(this, "wahlverfahren", 8, 74, 309, 68);
    wahlverfahren->setTitle(QStringLiteral(" Wahlverfahren "));
    wahlverfahren_ton = anlegen<QRadioButton>(wahlverfahren, "wahlverfahren_ton", 10, 18, 90, 20);
    wahlverfahren_ton->setText(QStringLiteral("&Tonwahl"));
    wahlverfahren_puls =
        anlegen<QRadioButton>(wahlverfahren, "wahlverfahren_puls", 106, 18, 90, 20);
    wahlverfahren_puls->setText(QStringLiteral("&Pulswahl"));
    wahlverfahren_anders =
        anlegen<QRadioButton>(wahlverfahren, "wahlverfahren_anders", 10, 42, 90, 20);
    wahlverfahren_anders->setText(QStringLiteral("a&nders..."));
    wahlprefix = anlegen<QLineEdit>(wahlverfahren, "wahlprefix", 106, 41, 193, 22);
    // The field has no label of its own, so screen readers get its name from here.
    wahlprefix->setAccessibleName(QString::fromUtf8("Wahlbefehl für anders"));
    // The group ties each radio to the id that stand() reads and setzstand() sets.
    wahlgruppe = new QButtonGroup(this);
    wahlgruppe->addButton(wahlverfahren_ton, ton);
    wahlgruppe->addButton(wahlverfahren_puls, puls);
    wahlgruppe->addButton(wahlverfahren_anders, anders);
    wahlverfahren_ton->setChecked(true);
}

// The modem commands and the redial.
void Tmodemsetup::befehleanlegen()
{
    dialinit = anlegen<QLineEdit>(this, "dialinit", 8, 162, 151, 22);
    beschriftung(this, "&Initialisierung:", dialinit, 10, 148, 149);
    hangup = anlegen<QLineEdit>(this, "hangup", 166, 162, 151, 22);
    beschriftung(this, "Auf&legen:", hangup, 168, 148, 149);
    // Shown until setzwerte() puts the stored text in its place.
    hangup->setText(QStringLiteral("ath0^m"));
    numberintro = anlegen<QLineEdit>(this, "numberintro", 8, 203, 151, 22);
    beschriftung(this, "&vor der Nummer:", numberintro, 10, 189, 149);
    numberextro = anlegen<QLineEdit>(this, "numberextro", 166, 203, 151, 22);
    beschriftung(this, "nac&h der Nummer:", numberextro, 168, 189, 149);
    // The commands are kept in the settings file, in its character set.
    for (QLineEdit* feld : {wahlprefix, dialinit, hangup, numberintro, numberextro})
        feld->setValidator(new Tzeichenpruefer(QStringLiteral("in den Einstellungen"), feld));

    // A busy line or one nobody answers is dialled again, at most ten times in all.
    wahlwiederholung = anlegen<QCheckBox>(this, "wahlwiederholung", 12, 256, 160, 20);
    wahlwiederholung->setText(QStringLiteral("&Wahlwiederholung alle"));
    wahlwiederholung->setToolTip(QString::fromUtf8(
        "Ist die Nummer besetzt oder nimmt niemand ab,@wählt das Modem nach dieser Pause neu,@höchstens zehnmal."));
    wahldelay = anlegen<QSpinBox>(this, "wahldelay", 176, 255, 60, 22);
    // The range also cuts what setzstand() sets: a stored 5 is shown as 30 and 4000 as 1800, and
    // werte() then hands out the cut value.
    wahldelay->setRange(30, 1800);
    wahldelay->setSingleStep(5);
    wahldelay->setValue(30);
    wahldelay->setAccessibleName(QStringLiteral("Wahlwiederholung alle Sekunden"));
    // The text part of the field takes the focus; it says what the field is too.
    if (auto* text = wahldelay->findChild<QLineEdit*>())
        text->setAccessibleName(wahldelay->accessibleName());
    sekunden = anlegen<QLabel>(this, "sekunden", 242, 259, 70, 14);
    sekunden->setText(QStringLiteral("Sekunden"));
}

void Tmodemsetup::geraetanlegen()
{
    // Besides the four ports: another serial device, or a network interface whose state
    // is the connection.
    geraetwahl = anlegen<QComboBox>(this, "geraetwahl", 8, 229, 151, 22);
    // The entry without a path is the choice of no device; setzquellen() puts the same one first
    // again after it has cleared the list.
    geraetwahl->addItem(QString::fromUtf8("kein weiteres Ger\u00e4t"), QString());
    geraetwahl->setToolTip(QString::fromUtf8(
        "Ein Modem an einem anderen seriellen Ger\u00e4t@(USB-Modem, Handy); es geht vor@dem Com-Anschluss. (Alt+G)"));
    netzwahl = anlegen<QComboBox>(this, "netzwahl", 166, 229, 151, 22);
    netzwahl->setEditable(true);
    netzwahl->setAccessibleName(QStringLiteral("Netzwerkverbindung"));
    netzwahl->lineEdit()->setAccessibleName(QStringLiteral("Netzwerkverbindung"));
    sprechbeschriftung(geraetwahl, QString::fromUtf8("Weiteres serielles Ger\u00e4t"));
    sprechbeschriftung(netzwahl, QStringLiteral("Netzwerkverbindung"));
    // Otherwise Enter would add the typed name to the list of interfaces.
    netzwahl->setInsertPolicy(QComboBox::NoInsert);
    netzwahl->lineEdit()->setPlaceholderText(QStringLiteral("Netzwerk, z. B. ppp0"));
    // The length also cuts a text set by the program, not just typing.
    netzwahl->lineEdit()->setMaxLength(15);
    // The validator holds for typing only. A text set through setEditText() goes past it, which is
    // one reason why werte() tests the name again.
    netzwahl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/\\s]{0,15}")), netzwahl));
    netzwahl->setToolTip(QString::fromUtf8(
        "Eine Netzwerkverbindung (ppp0, wwan0): ein@Gespr\u00e4ch l\u00e4uft, solange sie besteht. Sie geht@vor Ger\u00e4t und Com-Anschluss. (Alt+K)"));
    netzwahl->setAccessibleName(QStringLiteral("Netzwerkverbindung"));
    // The two lists have no label of their own (they take the row of the hidden redial
    // settings); a key reaches each.
    for (const auto& [liste, taste] : {std::pair<QComboBox*, Qt::Key>{geraetwahl, Qt::Key_G}, {netzwahl, Qt::Key_K}}) {
        auto* kurz = new QShortcut(QKeySequence(Qt::ALT | taste), this);
        kurz->setObjectName(liste->objectName() + QStringLiteral("taste"));
        connect(kurz, &QShortcut::activated, liste, [liste] { liste->setFocus(Qt::ShortcutFocusReason); });
    }
}

// The notes, the buttons and the recognition of calls below them.
void Tmodemsetup::knoepfeanlegen()
{
    // Made without height and hidden; hinweisezeigen() gives the label its text, height and
    // visibility.
    modemhinweis = anlegen<QLabel>(this, "modemhinweis", 12, 281, 301, 0);
    modemhinweis->setWordWrap(true);
    modemhinweis->setTextFormat(Qt::PlainText);
    modemhinweis->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    modemhinweis->hide();
    // hinweisezeigen() moves erkennung and the buttons, which are made further down, so the box
    // must not be toggled before this method has ended. Its first setChecked() came before this
    // connection.
    connect(checkonlywinports, &QCheckBox::toggled, this, &Tmodemsetup::hinweisezeigen);

    OKBtn = anlegen<QPushButton>(this, "OKBtn", 152, 279, 80, 25);
    OKBtn->setText(QStringLiteral("&OK"));
    OKBtn->setDefault(true);
    CancelBtn = anlegen<QPushButton>(this, "CancelBtn", 237, 279, 80, 25);
    CancelBtn->setText(QStringLiteral("&Abbrechen"));
    // accept() is virtual, so the click runs the override below with its check of the softphone's
    // address.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &Tmodemsetup::reject);
    // From top to bottom: the redial row lies below the device choice.
    setTabOrder(netzwahl, wahlwiederholung);
    setTabOrder(wahlwiederholung, wahldelay);
    setTabOrder(wahldelay, OKBtn);

    // How calls are recognised, below the modem's settings and their notes; the buttons
    // go under it (hinweisezeigen lays them out).
    erkennung = new Tgespraechserkennung(this);
    erkennung->setGeometry(8, 279, 309, Tgespraechserkennung::hoehe);
    // Fits the group in between wahldelay and OKBtn, which were chained directly above; this can
    // happen only once the group and its boxes exist.
    setTabOrder(wahldelay, erkennung->traeger);
    setTabOrder(erkennung->ofono, OKBtn);
}

// Does not touch beimoeffnen: values set before the dialog opens become what "Abbrechen" returns
// to, values set while it is open are undone by it.
void Tmodemsetup::setzwerte(const Tmodemwerte& w)
{
    Stand s;
    s.modeman = w.modeman;
    s.onlywinports = w.nurwindowsports;
    // The whole text has to match: "ATDT0," or "atdt" goes to anders and appears in wahlprefix.
    // For the two fixed ways s.wahlprefix stays empty, which clears an older own prefix from the
    // field.
    if (w.wahlverfahren == tonwahl) {
        s.wahlverfahren = ton;
    } else if (w.wahlverfahren == pulswahl) {
        s.wahlverfahren = puls;
    } else {
        s.wahlverfahren = anders;
        s.wahlprefix = utf8zuqstring(w.wahlverfahren);
    }
    s.dialinit = utf8zuqstring(w.modeminit);
    s.hangup = utf8zuqstring(w.modemhangup);
    s.numberintro = utf8zuqstring(w.vordernummer);
    s.numberextro = utf8zuqstring(w.nachdernummer);
    s.wahlwiederholung = w.wahlwiederholung;
    s.wahldelay = w.wahlintervall;
    s.geraet = QString::fromStdString(w.geraet);
    s.netz = QString::fromStdString(w.netzschnittstelle);
    setzstand(s);
    erkennung->setzwerte(w);
}

Tmodemwerte Tmodemsetup::werte() const
{
    const Stand s = stand();
    Tmodemwerte w;
    // A stored port 7 checks no button, checkedId() then gives -1, and 0 comes out: showing and
    // taking back such a value changes it.
    w.modeman = s.modeman < 0 ? 0 : s.modeman;
    w.nurwindowsports = s.onlywinports;
    switch (s.wahlverfahren) {
    case ton: w.wahlverfahren = tonwahl; break;
    case puls: w.wahlverfahren = pulswahl; break;
    // Cut before the conversion, so the 20 are QString characters and not bytes of the stored
    // text.
    default: w.wahlverfahren = qstringzuutf8(s.wahlprefix.left(prefixlaenge)); break;
    }
    w.modeminit = qstringzuutf8(s.dialinit);
    w.modemhangup = qstringzuutf8(s.hangup);
    w.vordernummer = qstringzuutf8(s.numberintro);
    w.nachdernummer = qstringzuutf8(s.numberextro);
    w.wahlwiederholung = s.wahlwiederholung;
    w.wahlintervall = s.wahldelay;
    w.geraet = s.geraet.toStdString();
    // Spaces around a name set by the program go here: " ppp0 " becomes "ppp0".
    w.netzschnittstelle = s.netz.trimmed().toStdString();
    // A name that fails the test is handed out as no network at all, without a message.
    if (!w.netzschnittstelle.empty() && !schnittstellennamegueltig(w.netzschnittstelle))
        w.netzschnittstelle.clear();
    // Stand has no field for the group's values, so they are taken from it directly into the
    // record.
    erkennung->werteholen(w);
    return w;
}

// Reads the controls as they are, neither cut nor trimmed. A new control has to be added here and
// in setzstand(), or "Abbrechen" will not bring it back.
Tmodemsetup::Stand Tmodemsetup::stand() const
{
    Stand s;
    s.modeman = modemangruppe->checkedId();
    s.onlywinports = checkonlywinports->isChecked();
    s.wahlverfahren = wahlgruppe->checkedId();
    s.wahlprefix = wahlprefix->text();
    s.dialinit = dialinit->text();
    s.hangup = hangup->text();
    s.numberintro = numberintro->text();
    s.numberextro = numberextro->text();
    s.wahlwiederholung = wahlwiederholung->isChecked();
    s.wahldelay = wahldelay->value();
    // The data is the path; the shown text may carry a kennung or the note that the device is not
    // connected.
    s.geraet = geraetwahl->currentData().toString();
    s.netz = netzwahl->currentText();
    return s;
}

void Tmodemsetup::setzstand(const Stand& s)
{
    gruppesetzen(modemangruppe, s.modeman);
    // A change here runs hinweisezeigen() through the toggled signal, so the dialog's height can
    // change while the values are being set.
    checkonlywinports->setChecked(s.onlywinports);
    gruppesetzen(wahlgruppe, s.wahlverfahren);
    wahlprefix->setText(s.wahlprefix);
    dialinit->setText(s.dialinit);
    hangup->setText(s.hangup);
    numberintro->setText(s.numberintro);
    numberextro->setText(s.numberextro);
    wahlwiederholung->setChecked(s.wahlwiederholung);
    wahldelay->setValue(s.wahldelay);
    geraetsetzen(s.geraet);
    // Sets just the text of the field, so a name that is missing from the list is shown too.
    netzwahl->setEditText(s.netz);
}

void Tmodemsetup::geraetsetzen(const QString& pfad)
{
    // Searches by the path and not by the text, so a path already listed gets no second entry.
    int index = geraetwahl->findData(pfad);
    if (index < 0) {
        // A device chosen before and unplugged now keeps its place in the choice.
        geraetwahl->addItem(QString::fromUtf8("%1 (nicht angeschlossen)").arg(pfad), pfad);
        // addItem() appends, so the new entry is the last. An absent /dev/ttyUSB0 reads
        // "/dev/ttyUSB0 (nicht angeschlossen)", but stand() still gets the bare path from its
        // data.
        index = geraetwahl->count() - 1;
    }
    geraetwahl->setCurrentIndex(index);
}

void Tmodemsetup::setzquellen(const std::vector<Tseriellgeraet>& geraete, const std::vector<std::string>& schnittstellen)
{
    // Both choices are read before clear() takes the entries away.
    const QString gewaehlt = geraetwahl->currentData().toString();
    const QString netz = netzwahl->currentText();
    geraetwahl->clear();
    geraetwahl->addItem(QString::fromUtf8("kein weiteres Ger\u00e4t"), QString());
    for (const Tseriellgeraet& g : geraete) {
        // kern serves the port test and the text, pfad is what gets stored. With the kennung
        // "Modem", /dev/ttyUSB0 is shown as "ttyUSB0 – Modem".
        const QString kern = QString::fromStdString(g.kern);
        // Whole paths are compared, so /dev/ttyS4 or /dev/ttyS10 stays in the list.
        if (kern == QLatin1String("/dev/ttyS0") || kern == QLatin1String("/dev/ttyS1") ||
            kern == QLatin1String("/dev/ttyS2") || kern == QLatin1String("/dev/ttyS3"))
            continue;  // Com 1 to Com 4 above
        // Without a slash lastIndexOf() gives -1, and mid(0) keeps the whole text.
        QString text = kern.mid(kern.lastIndexOf(u'/') + 1);
        if (!g.kennung.empty())
            text += QStringLiteral(" \u2013 ") + QString::fromStdString(g.kennung);
        geraetwahl->addItem(text, QString::fromStdString(g.pfad));
    }
    // Comes after the filling: on a list still empty, a device that is present would be added as
    // not connected.
    geraetsetzen(gewaehlt);
    netzwahl->clear();
    for (const std::string& name : schnittstellen)
        netzwahl->addItem(QString::fromStdString(name));
    // The first item added to an empty list becomes the current one and writes its name into the
    // field. Setting the text last keeps an empty choice from turning into, say, ppp0.
    netzwahl->setEditText(netz);
}

void Tmodemsetup::setzhinweise(bool modemmanager, bool kernellisteverweigert)
{
    // The flags are only kept here; hinweistext() decides anew at each call, because the second
    // note also depends on checkonlywinports.
    modemmanager_ = modemmanager;
    kernellisteverweigert_ = kernellisteverweigert;
    hinweisezeigen();
}

QString Tmodemsetup::hinweistext() const
{
    QStringList teile;
    if (modemmanager_)
        teile << QString::fromUtf8(
            "ModemManager läuft: er öffnet USB-Modems nach dem Einstecken selbst und sendet eigene "
            "AT-Befehle. Eine udev-Regel mit ID_MM_DEVICE_IGNORE=1 hält ihn vom Anschluss fern "
            "(Beispiel: /usr/share/doc/kostometer/examples/udev/).");
    if (kernellisteverweigert_ && !checkonlywinports->isChecked())
        teile << QString::fromUtf8(
            "Die Leitungsliste des Kernels darf nur root lesen: ohne root wird der Leitungszustand "
            "deshalb beim Treiber abgefragt.");
    // Two notes are parted by a blank line; with none the text is empty, which hinweisezeigen()
    // takes as the sign to hide the label.
    return teile.join(QStringLiteral("\n\n"));
}

void Tmodemsetup::hinweisezeigen()
{
    const QString text = hinweistext();
    modemhinweis->setText(text);
    modemhinweis->setVisible(!text.isEmpty());
    // The dialog grows by the notes' height; the buttons stay below them.
    const int hoehe = text.isEmpty() ? 0 : modemhinweis->heightForWidth(modemhinweis->width()) + 6;
    // hoehe includes a gap of 6 pixels below the label. Without a note it is 0, and std::max keeps
    // the label's height from becoming -6.
    modemhinweis->setGeometry(12, 281, 301, std::max(0, hoehe - 6));
    erkennung->move(8, 279 + hoehe);
    // Without notes unten is 90: the buttons stand at 369 and the dialog is 398 high. A note 39
    // pixels high makes hoehe 45 and unten 135, so the group moves to 324, the buttons to 414 and
    // the height to 443.
    const int unten = hoehe + Tgespraechserkennung::hoehe + 4;
    OKBtn->move(152, 279 + unten);
    CancelBtn->move(237, 279 + unten);
    // The size is fixed and so has to be set again after each change; 4 pixels remain below the
    // buttons.
    setFixedSize(325, 308 + unten);
}

void Tmodemsetup::showEvent(QShowEvent* event)
{
    // A window brought back from the task bar is no new opening.
    if (!event->spontaneous()) {
        // Taken at every opening, since the same dialog can be shown again with other values;
        // merken() does the same for the group.
        beimoeffnen = stand();
        erkennung->merken();
        if (QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect rahmen = frameGeometry();
            rahmen.moveCenter(bildschirm->availableGeometry().center());
            // move() and frameGeometry() both count with the window frame, so the corner can be
            // taken over as it is.
            move(rahmen.topLeft());
        }
        fenstereinpassen(this);
    }
    QDialog::showEvent(event);
}

void Tmodemsetup::accept()
{
    // When the check gives false, the dialog stays open with everything as entered.
    if (erkennung->pruefen(this))
        QDialog::accept();
}

void Tmodemsetup::reject()
{
    // Restored before QDialog::reject() ends exec(), so a caller that reads werte() afterwards
    // gets the values of the opening.
    setzstand(beimoeffnen);
    erkennung->zurueck();
    QDialog::reject();
}
