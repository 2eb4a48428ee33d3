#include "ui/nedittarif.h"
#include "ui/fensterplatz.h"
#include "ui/hint.h"
#include "ui/pruefer.h"
#include "ui/zugang.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <cmath>
#include <cstdint>
#include <limits>
#include "anwendung/tarife.h"
#include "platform/qtext.h"
#include "util/zeittext.h"

namespace {

const char* const zeitformat = "hh:mm";
constexpr int feldhoehe = 22;       // edits of the rows and of number and remark
constexpr int kastengroesse = 17;   // the F/W check boxes
constexpr int standardzeilen[2] = {132, 156};
constexpr int erstezeitzeile = 208;  // row r of the time windows lies 24 (r - 1) lower
constexpr int zeilenabstand = 24;
constexpr int ganzertag = 86340;    // 23:59, the last minute a standard rate stands for

struct Spalte {
    int tagspalte;  // column part of the Tag
    int x;
    int breite;
};

// Columns of the time-window rows: begin, end, unit length, first unit, following.
constexpr Spalte zeitspalten[] = {
    {1, 72, 61}, {2, 140, 61}, {3, 216, 61}, {4, 288, 53}, {5, 348, 61}};
// The standard rows have no begin and end.
constexpr Spalte standardspalten[] = {{3, 104, 61}, {4, 176, 53}, {5, 236, 61}};

// The row's label names an F/W box for a screen reader; what the box means, it says here.
const QString fwbeschreibung = QString::fromUtf8("F/W: Eintrag nur an Feiertagen und Wochenende gültig");

// Names of the row controls by column, followed by the row of their Tag: "beginn1", "fw9".
const char* const spaltennamen[] = {"fw", "beginn", "ende", "takt", "erste", "folgende"};

QString zeilenname(int zeile, int spalte)
{
    return QStringLiteral("%1%2").arg(QLatin1String(spaltennamen[spalte])).arg(zeile);
}

// The row labels; where a digit is also a preset's accelerator the label takes a letter.
const char* const zeittitel[8] = {"1. &Zeit:", "&2. Zeit:", "3. Ze&it:", "4. Z&eit:",
                                  "&5. Zeit:", "&6. Zeit:", "&7. Zeit:", "8. Zei&t:"};

struct Vorgabeschalter {
    const char* name;
    const char* titel;
    int x;
    int y;
    int breite;
    void (Tnedittarif::*handler)();
    const char* sprechname;  // what a screen reader says for the button
};

// The presets whose captions have no letter of their own for an accelerator: a key,
// named in their hint and their spoken name.
struct Vorgabetaste {
    const char* name;
    Qt::Key taste;
    const char* buchstabe;
    const char* tarif;
};
const Vorgabetaste vorgabetasten[] = {
    {"teuro2", Qt::Key_O, "O", "Euro2"},
    {"twelt2", Qt::Key_L, "L", "Welt2"},
    {"twelt4", Qt::Key_K, "K", "Welt4"},
    {"t019079", Qt::Key_G, "G", "0190 mit 7,9 Sekunden"},
};

// The preset buttons, placed inside the group vorgaben.
const Vorgabeschalter vorgabeschalter[] = {
    {"tcity", "&City", 8, 12, 29, &Tnedittarif::tcityClick, "Voreinstellung City"},
    {"tr50", "&R50", 36, 12, 33, &Tnedittarif::tr50Click, "Voreinstellung R50"},
    {"tr200", "R2&00", 68, 12, 37, &Tnedittarif::tr200Click, "Voreinstellung R200"},
    {"trfern", "&Fern", 104, 12, 33, &Tnedittarif::trfernClick, "Voreinstellung Fern"},
    {"teuro1", "E&uro1", 142, 12, 41, &Tnedittarif::teuro1Click, "Voreinstellung Euro1"},
    {"teuro2", "-2", 182, 12, 17, &Tnedittarif::teuro2Click, "Voreinstellung Euro2"},
    {"twelt1", "&Welt1", 204, 12, 41, &Tnedittarif::twelt1Click, "Voreinstellung Welt1"},
    {"twelt2", "-2", 244, 12, 17, &Tnedittarif::twelt2Click, "Voreinstellung Welt2"},
    {"twelt3", "-&3", 260, 12, 17, &Tnedittarif::twelt3Click, "Voreinstellung Welt3"},
    {"twelt4", "-4", 276, 12, 17, &Tnedittarif::twelt4Click, "Voreinstellung Welt4"},
    {"t019015", "01&901-3,5", 8, 32, 69, &Tnedittarif::t019015Click, "Voreinstellung 0190-1, -2, -3 und -5"},
    {"t019046", "0190&4,6", 76, 32, 61, &Tnedittarif::t019046Click, "Voreinstellung 0190-4 und -6"},
    {"t019079", "01907,9", 136, 32, 61, &Tnedittarif::t019079Click, "Voreinstellung 0190-7 und -9"},
    {"t01908", "0190&8", 196, 32, 53, &Tnedittarif::t01908Click, "Voreinstellung 0190-8"},
    {"t0130", "0&130", 248, 32, 45, &Tnedittarif::t0130Click, "Voreinstellung 0130"},
};

template <class W>
W* steuerelement(QWidget* eltern, const QString& name, const QRect& ort, int tag = 0)
{
    auto* w = new W(eltern);
    w->setObjectName(name);
    w->setGeometry(ort);
    w->setProperty("Tag", tag);
    return w;
}

QLabel* beschriftung(QWidget* eltern, const QString& name, const QString& text, const QRect& ort,
                     Qt::Alignment ausrichtung = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = steuerelement<QLabel>(eltern, name, ort);
    l->setText(text);
    l->setAlignment(ausrichtung);
    return l;
}

// A row's label: its accelerator moves the focus to the row's check box and leaves its
// tick alone (a plain label would click a button it names).
class Tzeilenlabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::Shortcut && buddy()) {
            buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QLabel::event(ereignis);
    }
};

QLabel* zeilenbeschriftung(QWidget* eltern, const QString& name, const QString& text, const QRect& ort)
{
    auto* l = steuerelement<Tzeilenlabel>(eltern, name, ort);
    l->setText(text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A plain coloured rectangle lying behind a column of edits.
void flaeche(QWidget* eltern, const QString& name, const QRect& ort, const QColor& farbe)
{
    auto* f = steuerelement<QFrame>(eltern, name, ort);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, farbe);
    f->setPalette(p);
    f->setAutoFillBackground(true);
}

void rahmen(QWidget* eltern, const QString& name, const QRect& ort)
{
    auto* f = steuerelement<QFrame>(eltern, name, ort);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
}

// A group box whose etched frame runs through the middle of its title, so the buttons
// placed 12 pixels below its top lie inside the frame.
class Gruppe : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics masse(font());
        const QRect rahmen = rect().adjusted(0, masse.height() / 2, -1, -1);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rahmen.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(rahmen.adjusted(1, 1, 0, 0));
        const QRect kopf(6, 0, masse.horizontalAdvance(title()), masse.height());
        p.fillRect(kopf, palette().window());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(kopf, Qt::AlignLeft | Qt::AlignVCenter, title());
    }
};

QPixmap leeresbild(int breite, int hoehe)
{
    QPixmap bild(breite, hoehe);
    bild.fill(Qt::transparent);
    return bild;
}

QIcon pfeilbild()
{
    QPixmap bild = leeresbild(24, 32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pfeil;
    pfeil.moveTo(8, 2);
    pfeil.lineTo(16, 2);
    pfeil.lineTo(16, 16);
    pfeil.lineTo(23, 16);
    pfeil.lineTo(12, 30);
    pfeil.lineTo(1, 16);
    pfeil.lineTo(8, 16);
    pfeil.closeSubpath();
    p.setPen(QPen(QColor(0, 0, 96), 1));
    p.setBrush(QColor(0, 0, 160));
    p.drawPath(pfeil);
    return QIcon(bild);
}

// A picture button without a caption: its accelerator is given as a key, its name is
// read out by assistive tools, and its hint names both.
QPushButton* bildschalter(QWidget* eltern, const QString& name, const QRect& ort, const QIcon& bild,
                          const QSize& bildgroesse, const QString& sprechname, Qt::Key taste,
                          const QString& hinweis)
{
    auto* s = steuerelement<QPushButton>(eltern, name, ort);
    s->setIcon(bild);
    s->setIconSize(bildgroesse);
    s->setFocusPolicy(Qt::StrongFocus);
    s->setShortcut(QKeySequence(Qt::ALT | taste));
    s->setAccessibleName(sprechname);
    s->setToolTip(hinweis);
    return s;
}

// A standard row counts as filled by its rates too, since the cost rule never reads its times.
bool hatsaetze(const Tzeitabschnitt& s)
{
    return s.einheitsdauer != 0 || s.preiserste != 0 || s.preisfolgende != 0;
}

bool zeilebelegt(int zeile, const Tzeitabschnitt& s)
{
    return s.beginn != s.ende || (zeile > 8 && hatsaetze(s));
}

std::string spaltentext(int spalte, const Tzeitabschnitt& s)
{
    switch (spalte) {
    case 1: return sekundenzutext(zeitformat, s.beginn);
    case 2: return sekundenzutext(zeitformat, s.ende);
    case 3: return betragzutext(s.einheitsdauer / 100.0, 2, 2, 0, 0);
    case 4: return betragzutext(s.preiserste / 100.0, 2, 2, 0, 0);
    case 5: return betragzutext(s.preisfolgende / 100.0, 2, 2, 0, 0);
    default: return {};
    }
}

// Hundredths of the amount, rounded half away from zero; out of range gives the nearest bound.
int32_t hundertstel(const std::string& text)
{
    const double wert = std::round(textzubetrag(text) * 100.0);
    if (std::isnan(wert))
        return 0;
    if (wert >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (wert <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(wert);
}

// What a screen reader says for a row's control: the row, then what the column holds.
QString sprechname(int zeile, int spalte)
{
    const char* const spalten[] = {"nur an Feiertagen und Wochenende", "Beginn", "Ende",
                                   "Dauer einer Einheit in Sekunden", "erste Einheit in Pfennig",
                                   "folgende Einheit in Pfennig"};
    const QString reihe = zeile > 8 ? QStringLiteral("Standard %1").arg(zeile - 8) : QStringLiteral("%1. Zeit").arg(zeile);
    return reihe + QStringLiteral(", ") + QLatin1String(spalten[spalte]);
}

// The part below the compact height is hidden while the dialog is compact, so neither the
// Tab key nor a screen reader lands in fields no one can see.
void unterenteilzeigen(QWidget* dialog, bool zeigen)
{
    for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->geometry().top() >= Tnedittarif::kompakthoehe)
            w->setVisible(zeigen);
    for (QShortcut* taste : dialog->findChildren<QShortcut*>(QStringLiteral("kompakttaste")))
        taste->setEnabled(!zeigen);
}

// A text set only where it differs; an edit is emptied without clear(), which selects the
// old text to remove it and tells that to assistive tools.
void textsetzen(QLineEdit* feld, const QString& text)
{
    if (feld->text() != text)
        feld->setText(text);
}

bool zeilespalte(const QObject* kind, int& zeile, int& spalte)
{
    const int tag = kind->property("Tag").toInt();
    zeile = tag / 10;
    spalte = tag % 10;
    return tag != 0 && zeile >= 1 && zeile <= tarifslots && spalte >= 0 && spalte <= 5;
}

}  // namespace

Tnedittarif::Tnedittarif(QWidget* parent) : QDialog(parent)
{
    setObjectName("nedittarif");
    zugangeinrichten();
    setWindowTitle(QString::fromLatin1(titel));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPointSize(8);
    schrift.setBold(true);
    setFont(schrift);
    new THHint(this);  // owned by the dialog; breaks its hints at '@'
    uhrzeitpruefer = new Tuhrzeitpruefer(this);
    betragpruefer = new Tbetragpruefer(this);
    // Built at the full height, as drawn; every showing makes it compact.
    setFixedSize(breite, vollhoehe);

    kopfanlegen();
    standardzeilenanlegen();
    zeitzeilenanlegen();
    kompakttastenanlegen();
    etelefonnummer->setFocus();
}

// The number, the remark, the presets and the closing buttons.
void Tnedittarif::kopfanlegen()
{
    auto* l1 = beschriftung(this, "telefonnummerlabel", QStringLiteral("Telefon&nummer:"), {4, 5, 94, feldhoehe});
    etelefonnummer = steuerelement<QLineEdit>(this, "etelefonnummer", {100, 5, 313, feldhoehe});
    l1->setBuddy(etelefonnummer);
    auto* l2 = beschriftung(this, "bemerkunglabel", QStringLiteral("&Bemerkung:"), {4, 28, 94, feldhoehe});
    ebemerkung = steuerelement<QLineEdit>(this, "ebemerkung", {100, 28, 313, feldhoehe});
    l2->setBuddy(ebemerkung);
    etelefonnummer->setValidator(new Tzeichenpruefer(QStringLiteral("im Telefonbuch"), etelefonnummer));
    ebemerkung->setValidator(new Tzeichenpruefer(QStringLiteral("im Telefonbuch"), ebemerkung));

    auto* gruppe = steuerelement<Gruppe>(this, "vorgaben", {4, 52, 301, 57});
    gruppe->setTitle(QStringLiteral(" Telekom-Gebührenmodell übernehmen "));
    gruppe->setAccessibleName(gruppe->title().trimmed());  // the blanks are for the eye
    for (const Vorgabeschalter& v : vorgabeschalter) {
        auto* s = steuerelement<QPushButton>(gruppe, v.name, {v.x, v.y, v.breite, 21});
        s->setText(QString::fromUtf8(v.titel));
        s->setAccessibleName(QString::fromUtf8(v.sprechname));
        s->setAutoDefault(false);
        connect(s, &QPushButton::clicked, this, v.handler);
        // The rows change out of sight of a screen reader, so it is told what happened.
        const QString ansage = QString::fromUtf8(v.sprechname) + QString::fromUtf8(" übernommen");
        connect(s, &QPushButton::clicked, this, [this, ansage] { ansagen(this, ansage); });
    }
    for (const Vorgabetaste& t : vorgabetasten) {
        auto* s = gruppe->findChild<QPushButton*>(QString::fromLatin1(t.name));
        s->setShortcut(QKeySequence(Qt::ALT | t.taste));  // after the caption, which would set its own
        s->setToolTip(QString::fromUtf8("%1 \u00fcbernehmen (Alt+%2)").arg(QString::fromUtf8(t.tarif), QLatin1String(t.buchstabe)));
    }

    mehrdaten = bildschalter(this, "mehrdaten", {310, 52, 33, 57}, pfeilbild(), {24, 32},
                             QStringLiteral("Mehr Daten"), Qt::Key_M,
                             QStringLiteral("Alle Zeiten und Standardtarife zeigen@(Alt+M)"));
    mehrdaten->setAutoDefault(false);
    connect(mehrdaten, &QPushButton::clicked, this, &Tnedittarif::mehrdatenClick);
    // The two closing buttons say what they do; Enter and Escape are theirs as well.
    auto* speichern = bildschalter(
        this, "speichern", {346, 52, 71, 27}, QIcon(), {}, QStringLiteral("OK"), Qt::Key_P,
        QStringLiteral("Mit diesem Schalter schließen Sie den@Dialog und speichern alle Einstellungen."
                       "@(Eingabetaste oder Alt+P)"));
    speichern->setText(QStringLiteral("OK"));
    speichern->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));  // after the text, which would set its own
    speichern->setDefault(true);
    connect(speichern, &QPushButton::clicked, this, &Tnedittarif::speichernClick);
    auto* verwerfen = bildschalter(
        this, "verwerfen", {346, 82, 71, 27}, QIcon(), {}, QStringLiteral("Abbrechen"), Qt::Key_V,
        QStringLiteral("Mit diesem Schalter schließen Sie den Dialog@und verwerfen alle Einstellungen."
                       "@(Esc oder Alt+V)"));
    verwerfen->setText(QStringLiteral("Abbrechen"));
    verwerfen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    verwerfen->setAutoDefault(false);
    connect(verwerfen, &QPushButton::clicked, this, &Tnedittarif::verwerfenClick);

    // Below the rows, in one line, where the closing buttons leave it room.
    infolabel = beschriftung(this, "infolabel",
                             QStringLiteral("F/W: Eintrag nur an Feiertagen und Wochenende gültig."),
                             {8, vollhoehe - 24, breite - 16, 18}, Qt::AlignLeft | Qt::AlignVCenter);
    infolabel->setWordWrap(true);
    infolabel->hide();
}

void Tnedittarif::standardzeilenanlegen()
{
    // The standard rates.
    rahmen(this, "standardrahmen", {4, 112, 301, 72});
    flaeche(this, "standardpreisflaeche", {172, 129, 129, 52}, QColor(128, 128, 0));
    beschriftung(this, "standardfwkopf", QStringLiteral("F/W"), {74, 116, 28, 14}, Qt::AlignCenter);
    beschriftung(this, "standarddauerkopf", QStringLiteral("Dauer (Sek.)"), {100, 116, 69, 14}, Qt::AlignCenter);
    beschriftung(this, "standarderstekopf", QStringLiteral("1. Einheit"), {172, 116, 61, 14}, Qt::AlignCenter);
    beschriftung(this, "standardfolgendekopf", QStringLiteral("folgende"), {232, 116, 69, 14}, Qt::AlignCenter);
    for (int i = 0; i < 2; ++i) {
        const int zeile = 9 + i;
        const int y = standardzeilen[i];
        auto* titel = zeilenbeschriftung(this, QStringLiteral("standard%1label").arg(1 + i),
                                         i == 0 ? QStringLiteral("&Standard 1:") : QStringLiteral("St&andard 2:"),
                                         {8, y, 70, feldhoehe});
        auto* kasten = steuerelement<QCheckBox>(this, zeilenname(zeile, 0),
                                                {80, y + 4, kastengroesse, kastengroesse}, 10 * zeile);
        kasten->setAccessibleName(sprechname(zeile, 0));
        kasten->setAccessibleDescription(fwbeschreibung);
        titel->setBuddy(kasten);
        for (const Spalte& sp : standardspalten)
            zeilenfeld(zeile, sp.tagspalte, {sp.x, y, sp.breite, feldhoehe});
    }
    auto* kosten = beschriftung(this, "kostenhinweis", QStringLiteral("Kosten in Pfennig eintragen."),
                                {312, 128, 107, 28}, Qt::AlignLeft | Qt::AlignTop);
    kosten->setWordWrap(true);
    auto* zeiten = beschriftung(this, "zeitenhinweis", QStringLiteral("Zeiten im Format HH:MM angeben."),
                                {312, 156, 107, 28}, Qt::AlignLeft | Qt::AlignTop);
    zeiten->setWordWrap(true);
}

void Tnedittarif::zeitzeilenanlegen()
{
    // The eight time windows.
    const int zeitende = erstezeitzeile + 7 * zeilenabstand + feldhoehe;
    rahmen(this, "zeitenrahmen", {4, 188, 413, 217});
    flaeche(this, "zeitenflaeche", {68, erstezeitzeile - 3, 137, zeitende - erstezeitzeile + 6}, QColor(0, 0, 255));
    flaeche(this, "preisflaeche", {284, erstezeitzeile - 3, 129, zeitende - erstezeitzeile + 6},
            QColor(128, 128, 0));
    beschriftung(this, "fwkopf", QStringLiteral("F/W"), {46, 192, 28, 14}, Qt::AlignCenter);
    const char* const koepfe[] = {"Beginn", "Ende", "Dauer (Sek.)", "1. Einheit", "folgende"};
    const char* const kopfnamen[] = {"beginnkopf", "endekopf", "dauerkopf", "erstekopf", "folgendekopf"};
    for (int k = 0; k < 5; ++k) {
        const Spalte& sp = zeitspalten[k];
        beschriftung(this, QLatin1String(kopfnamen[k]), QString::fromUtf8(koepfe[k]),
                     {sp.x - 4, 192, sp.breite + 8, 14}, Qt::AlignCenter);
    }
    for (int zeile = 1; zeile <= 8; ++zeile) {
        const int y = erstezeitzeile + zeilenabstand * (zeile - 1);
        auto* titel = zeilenbeschriftung(this, QStringLiteral("zeit%1label").arg(zeile),
                                         QString::fromLatin1(zeittitel[zeile - 1]), {8, y, 42, feldhoehe});
        auto* kasten = steuerelement<QCheckBox>(this, zeilenname(zeile, 0),
                                                {52, y + 4, kastengroesse, kastengroesse}, 10 * zeile);
        kasten->setAccessibleName(sprechname(zeile, 0));
        kasten->setAccessibleDescription(fwbeschreibung);
        titel->setBuddy(kasten);
        for (const Spalte& sp : zeitspalten)
            zeilenfeld(zeile, sp.tagspalte, {sp.x, y, sp.breite, feldhoehe});
    }
}

void Tnedittarif::kompakttastenanlegen()
{
    // While the rows are hidden their labels' accelerators open them and go to the row.
    for (QLabel* titel : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QKeySequence taste = QKeySequence::mnemonic(titel->text());
        if (!titel->buddy() || taste.isEmpty() || titel->y() < kompakthoehe)
            continue;
        auto* kurz = new QShortcut(taste, this);
        kurz->setObjectName(QStringLiteral("kompakttaste"));
        kurz->setEnabled(false);
        QWidget* ziel = titel->buddy();
        connect(kurz, &QShortcut::activated, this, [this, ziel] {
            mehrdatenClick();
            ziel->setFocus(Qt::ShortcutFocusReason);
        });
    }
}

void Tnedittarif::zeilenfeld(int zeile, int spalte, const QRect& ort)
{
    auto* feld = steuerelement<Tpruffeld>(this, zeilenname(zeile, spalte), ort, 10 * zeile + spalte);
    feld->setAccessibleName(sprechname(zeile, spalte));
    if (spalte <= 2) {
        feld->setValidator(uhrzeitpruefer);
        feld->setToolTip(QStringLiteral("Uhrzeit hh:mm, 00:00 bis 23:59"));
    } else {
        feld->setValidator(betragpruefer);
        feld->setToolTip(spalte == 3
                             ? QStringLiteral("Sekunden, bis zu zwei Nachkommastellen (Komma oder Punkt)")
                             : QStringLiteral("Pfennig, bis zu zwei Nachkommastellen (Komma oder Punkt)"));
    }
}

void Tnedittarif::eintragzeigen(const Tbucheintrag& eintrag)
{
    // Every edit gets its text (empty where the entry has none) once, and only when it
    // differs: the same entry shown again changes nothing a screen reader has to follow.
    textsetzen(etelefonnummer, utf8zuqstring(eintrag.nummer()));
    textsetzen(ebemerkung, utf8zuqstring(eintrag.bemerkung()));
    const Tnummertarif tarif = eintrag.tarif();
    for (QObject* kind : children()) {
        int zeile = 0;
        int spalte = 0;
        if (!zeilespalte(kind, zeile, spalte))
            continue;
        const Tzeitabschnitt& s = tarif.slot[zeile - 1];
        const bool belegt = zeilebelegt(zeile, s);
        if (spalte == 0) {
            if (auto* kasten = qobject_cast<QCheckBox*>(kind))
                kasten->setChecked(belegt && s.fw != 0);
        } else if (auto* feld = qobject_cast<QLineEdit*>(kind)) {
            textsetzen(feld, belegt ? utf8zuqstring(spaltentext(spalte, s)) : QString());
        }
    }
}

Tbucheintrag Tnedittarif::eintraglesen(const Tbucheintrag& basis) const
{
    Tbucheintrag eintrag = basis;
    eintrag.setznummer(qstringzuutf8(etelefonnummer->text()));
    eintrag.setzbemerkung(qstringzuutf8(ebemerkung->text()));
    Tnummertarif tarif = eintrag.tarif();
    for (const QObject* kind : children()) {
        int zeile = 0;
        int spalte = 0;
        if (!zeilespalte(kind, zeile, spalte))
            continue;
        Tzeitabschnitt& s = tarif.slot[zeile - 1];
        if (spalte == 0) {
            if (auto* kasten = qobject_cast<const QCheckBox*>(kind))
                s.fw = kasten->isChecked() ? 1 : 0;
            continue;
        }
        auto* feld = qobject_cast<const QLineEdit*>(kind);
        if (!feld)
            continue;
        const std::string text = qstringzuutf8(feld->text());
        switch (spalte) {
        case 1: s.beginn = textzusekunden(zeitformat, text); break;
        case 2: s.ende = textzusekunden(zeitformat, text); break;
        case 3: s.einheitsdauer = hundertstel(text); break;
        case 4: s.preiserste = hundertstel(text); break;
        case 5: s.preisfolgende = hundertstel(text); break;
        default: break;
        }
    }
    // A standard row with rates must show again next time, so it gets the whole day.
    for (int zeile = 9; zeile <= tarifslots; ++zeile) {
        Tzeitabschnitt& s = tarif.slot[zeile - 1];
        if (s.beginn == s.ende && hatsaetze(s)) {
            s.beginn = 0;
            s.ende = ganzertag;
        }
    }
    eintrag.setztarif(tarif);
    return eintrag;
}

void Tnedittarif::felderleeren()
{
    for (QObject* kind : children())
        if (auto* feld = qobject_cast<QLineEdit*>(kind))
            textsetzen(feld, QString());
}

int Tnedittarif::neueoberkante(int oben, int abzug) const
{
    const QRect bild = screen()->availableGeometry();
    return bild.top() + (bild.height() - (oben - bild.top()) - abzug) / 2;
}

void Tnedittarif::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tnedittarif::FormShow()
{
    if (!gezeigt) {
        gezeigt = true;
        move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                 screen()->availableGeometry())
                 .topLeft());
    }
    if (height() != kompakthoehe) {
        setFixedSize(breite, kompakthoehe);
        move(x(), neueoberkante(y(), 0));
        infolabel->hide();
        mehrdaten->show();
        unterenteilzeigen(this, false);
    }
    fenstereinpassen(this);
    etelefonnummer->setFocus();
}

void Tnedittarif::mehrdatenClick()
{
    infolabel->show();
    mehrdaten->hide();
    unterenteilzeigen(this, true);
    QCoreApplication::processEvents();
    setFixedSize(breite, vollhoehe);
    int oben = neueoberkante(y(), 0);
    move(x(), oben);
    oben = neueoberkante(oben, 52);
    move(x(), oben);
    // The formula above can put the lower rows below the screen's edge.
    fenstereinpassen(this);
}

void Tnedittarif::speichernClick()
{
    // A text the row cannot read is shown marked, not stored as 0 behind the user's back.
    Tpruffeld* erstes = nullptr;
    for (QObject* kind : children()) {
        if (auto* feld = dynamic_cast<Tpruffeld*>(kind)) {
            feld->pruefen();
            if (feld->unvollstaendig() && !erstes)
                erstes = feld;
        }
    }
    if (erstes) {
        if (height() != vollhoehe && erstes->y() >= height())
            mehrdatenClick();
        erstes->setFocus(Qt::OtherFocusReason);
        erstes->end(false);
        return;
    }
    // A free number may be meant; a preset left out is not: asked, "Nein" the default.
    if (tarifkostenlos(eintraglesen(Tbucheintrag()).tarif())) {
        QMessageBox frage(QMessageBox::Warning, windowTitle(),
                          QString::fromUtf8("Dieser Tarif hat in keiner Zeile einen Preis für die erste Einheit: "
                                            "jedes Gespräch mit diesem Eintrag kostet 0.00 DM.\n\n"
                                            "Trotzdem so speichern?"),
                          QMessageBox::Yes | QMessageBox::No, this);
        frage.setObjectName("kostenlosfrage");
        frage.setDefaultButton(QMessageBox::No);
        if (frage.exec() != QMessageBox::Yes)
            return;
    }
    accept();
}

void Tnedittarif::verwerfenClick()
{
    reject();
}

void Tnedittarif::vorgabeuebernehmen(int nummer)
{
    Tbucheintrag zwischen = eintraglesen(Tbucheintrag());
    Tnummertarif tarif;
    telekomtarif(tarif, nummer);
    zwischen.setztarif(tarif);
    eintragzeigen(zwischen);
}

void Tnedittarif::tcityClick() { vorgabeuebernehmen(1); }
void Tnedittarif::tr50Click() { vorgabeuebernehmen(2); }
void Tnedittarif::tr200Click() { vorgabeuebernehmen(3); }
void Tnedittarif::trfernClick() { vorgabeuebernehmen(4); }
void Tnedittarif::t019015Click() { vorgabeuebernehmen(5); }
void Tnedittarif::t0130Click() { vorgabeuebernehmen(6); }
void Tnedittarif::teuro1Click() { vorgabeuebernehmen(7); }
void Tnedittarif::teuro2Click() { vorgabeuebernehmen(8); }
void Tnedittarif::t019046Click() { vorgabeuebernehmen(9); }
void Tnedittarif::t019079Click() { vorgabeuebernehmen(10); }
void Tnedittarif::t01908Click() { vorgabeuebernehmen(11); }
void Tnedittarif::twelt1Click() { vorgabeuebernehmen(12); }
void Tnedittarif::twelt2Click() { vorgabeuebernehmen(13); }
void Tnedittarif::twelt3Click() { vorgabeuebernehmen(14); }
void Tnedittarif::twelt4Click() { vorgabeuebernehmen(15); }
