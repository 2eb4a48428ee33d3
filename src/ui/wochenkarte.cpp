/*
 * Shows what a call of a chosen length costs in each half hour of one week, with the cheapest
 * starts and a ranking of destinations beside the map. Changed fields, a timer and changed phone
 * book or provider data lead to anzeigeaktualisieren, which computes the map, hands it to
 * Tkartenfeld::setzen and ends in ranglisteaktualisieren. The ranking reuses rangziele_ and
 * zieltarife_, so these must be filled first. ziele_ runs in step with the destination chooser's
 * items, and both are refilled with signals blocked. Tkartenfeld only paints a finished map, keeps
 * the chosen cell and describes itself as a table; the PNG and CSV exports take the map it holds.
 */
#include "ui/wochenkarte.h"

#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShowEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "platform/qtext.h"
#include "anwendung/anzeige.h"
#include "anwendung/tarife.h"
#include "ui/fensterplatz.h"
#include "ui/meldung.h"
#include "ui/speicherort.h"
#include "util/datei.h"
#include "ui/zugang.h"

namespace {

// These sizes serve painting, hit testing and the table's cell rectangles alike. Changing one
// moves them all together, but the legend's own offsets in legendemalen are fixed pixels and must
// still fit into legendenhoehe.
constexpr int achsenbreite = 46;   // the times left of the cells
constexpr int kopfhoehe = 50;      // day and holiday (two lines) above the cells
constexpr int zellenbreite = 96;
constexpr int zellenhoehe = 11;
constexpr int legendenhoehe = 46;
constexpr int legendenfelder = 8;  // amounts shown in the legend at most
constexpr int auffrischen = 30000; // ms: the present half hour and the starts move on
const char* const vorgabedauer = "5:00";

// A sequential scale from light yellow (cheap) to dark red (dear); its lightness falls
// from stop to stop.
constexpr std::array<QRgb, 5> skala{0xffffb2, 0xfecc5c, 0xfd8d3c, 0xf03b20, 0xbd0026};

QColor mischen(QRgb a, QRgb b, double t)
{
    auto kanal = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(kanal(qRed(a), qRed(b)), kanal(qGreen(a), qGreen(b)), kanal(qBlue(a), qBlue(b)));
}

QString dmtext(Tbetrag kosten)
{
    return QString::fromStdString(betragtext(kosten)) + " DM";
}

// The inverse of datumzutag; the week field works in dates, the map in day numbers.
QDate tagzudatum(Tagnummer tag)
{
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    return QDate(j, m, t);
}

Tagnummer datumzutag(const QDate& d)
{
    return datumzutagnummer(int16_t(d.day()), int16_t(d.month()), int16_t(d.year()));
}

Tzeitpunkt zeitpunktvon(const QDateTime& z)
{
    return {z.date().year(), z.date().month(), z.date().day(), z.time().hour(), z.time().minute(), 0, 0};
}

// Carries year to minute only, so two moments within the same minute give the same field value;
// jetztClick has to allow for that.
QDateTime qzeitpunkt(const Tzeitpunkt& z)
{
    return QDateTime(QDate(z.jahr, z.monat, z.tag), QTime(z.stunde, z.minute));
}

// A field with its label, which is its buddy; the label is named after the field.
template <class Tfeld>
std::pair<QLabel*, Tfeld*> beschriftet(QWidget* fenster, const char* beschriftung, const char* name, const char* lesername)
{
    auto* label = new QLabel(QString::fromUtf8(beschriftung), fenster);
    label->setObjectName(QString::fromLatin1(name) + "label");
    auto* feld = new Tfeld(fenster);
    feld->setObjectName(QString::fromLatin1(name));
    // A list is named by its label, its name is its current text; other fields say what they hold.
    if (!qobject_cast<QComboBox*>(feld))
        feld->setAccessibleName(QString::fromUtf8(lesername));
    // A date field's text part takes the focus; it says what the field is too.
    if (auto* text = feld->template findChild<QLineEdit*>())
        text->setAccessibleName(QString::fromUtf8(lesername));
    // The buddy makes the label's Alt key jump to the field, as with "&Dauer:".
    label->setBuddy(feld);
    return {label, feld};
}

}  // namespace

namespace {

// Lightness runs from 0 to 255, so a window background in the lower half counts as dark and gets
// the brighter marks.
bool dunkel(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

}  // namespace

QColor feiertagsfarbe(const QPalette& palette)
{
    return dunkel(palette) ? QColor(255, 140, 140) : QColor(170, 0, 0);
}

QColor legendenrahmenfarbe(const QPalette& palette)
{
    return dunkel(palette) ? QColor(120, 170, 255) : jetztrahmenfarbe;
}

Tkartenfeld::Tkartenfeld(QWidget* parent) : QWidget(parent)
{
    // Focus by Tab and by click: without it the arrow keys would never reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName("Wochenkarte");
    zellentabelle(this);
}

QSize Tkartenfeld::sizeHint() const
{
    return {achsenbreite + kartentage * zellenbreite + 1, kopfhoehe + halbstunden * zellenhoehe + legendenhoehe};
}

// Takes over a new map and derives the sorted, distinct amounts that farbe and legendenbetraege
// rely on. Cells without a cost add nothing, so the list can be empty.
void Tkartenfeld::setzen(const Tkostenkarte& karte, std::optional<Tplatz> jetzt)
{
    karte_ = karte;
    betraege_.clear();
    for (const auto& tag : karte_.zellen)
        for (const Tkartenzelle& z : tag)
            if (z.kosten)
                betraege_.push_back(*z.kosten);
    // unique drops only neighbouring duplicates, and lower_bound in farbe needs ascending order,
    // so the sort must come first.
    std::sort(betraege_.begin(), betraege_.end());
    betraege_.erase(std::unique(betraege_.begin(), betraege_.end()), betraege_.end());
    jetzt_ = jetzt;
    // Until the user has moved the choice, it follows the present half hour with every refresh.
    // After that, or when the week shown is not the present one, it stays where it is.
    waehlen(!bewegt_ && jetzt_ ? *jetzt_ : gewaehlt_);
    update();
}

// The test at the start also keeps both divisors below from being zero. Example: amounts 10, 12
// and 50. For 12 the linear share is 2 / 40 = 0.05 and the rank 1 / 2 = 0.5, so the scale is read
// at 0.275 instead of almost at its cheap end.
QColor Tkartenfeld::farbe(Tbetrag kosten) const
{
    if (!karte_.billigste || !karte_.teuerste || *karte_.teuerste == *karte_.billigste || betraege_.size() < 2)
        return QColor(skala.front());
    // Half by the amount, half by its rank among the map's amounts, so that few amounts
    // close together still differ to the eye; both grow with the amount.
    const double linear = std::clamp(double((kosten - *karte_.billigste).hundertstelpfennig) /
                                         double((*karte_.teuerste - *karte_.billigste).hundertstelpfennig), 0.0, 1.0);
    // The index of the amount in the sorted list is its rank: the cheapest gets 0, the dearest
    // size - 1, which the division turns into 0 to 1.
    const auto stelle = std::lower_bound(betraege_.begin(), betraege_.end(), kosten);
    const double rang = double(stelle - betraege_.begin()) / double(betraege_.size() - 1);
    return skalafarbe((linear + std::clamp(rang, 0.0, 1.0)) / 2);
}

// Expects t from 0 to 1 and spreads it over the four gaps between the five stops. t = 0.275 gives
// 1.1, a tenth of the way from the second stop to the third.
QColor Tkartenfeld::skalafarbe(double t)
{
    const double stelle = t * (skala.size() - 1);
    // At t = 1 the position is 4; capping the index at 3 keeps skala[i + 1] inside the array, and
    // the remaining share of 1 still yields the last stop exactly.
    const size_t i = std::min(size_t(stelle), skala.size() - 2);
    return mischen(skala[i], skala[i + 1], stelle - double(i));
}

QRect Tkartenfeld::zellenrechteck(int tag, int halbstunde) const
{
    return {achsenbreite + tag * zellenbreite, kopfhoehe + halbstunde * zellenhoehe, zellenbreite, zellenhoehe};
}

// Point (150, 72) gives day (150 - 46) / 96 = 1 and half hour (72 - 50) / 11 = 2. Day 0 is the
// map's Monday.
std::optional<Tkartenfeld::Tplatz> Tkartenfeld::zelleunter(QPoint p) const
{
    // Must come before the division: integer division rounds towards zero, so x = 40 would give -6
    // / 96 = 0 and count the time axis as Monday.
    if (p.x() < achsenbreite || p.y() < kopfhoehe)
        return std::nullopt;
    const int tag = (p.x() - achsenbreite) / zellenbreite, halbstunde = (p.y() - kopfhoehe) / zellenhoehe;
    if (tag >= kartentage || halbstunde >= halbstunden)
        return std::nullopt;
    return Tplatz{tag, halbstunde};
}

// The tooltip stands alone, so it names day, time and holiday before the content. sprechtext
// leaves them out, since the table's headings and its first column say them.
QString Tkartenfeld::zellentext(int tag, int halbstunde) const
{
    QString t = QString::fromStdString(tagestext(karte_.montag + tag) + " " + halbstundentext(halbstunde));
    const std::string& feiertag = karte_.feiertag[size_t(tag)];
    if (!feiertag.empty())
        t += " (" + utf8zuqstring(feiertag) + ")";
    return t + ": " + inhalt(tag, halbstunde, false);
}

QString Tkartenfeld::sprechtext(int tag, int halbstunde) const
{
    return inhalt(tag, halbstunde, true);
}

// Joins the amount with the remarks that apply, in a fixed order: twice on this day, cheapest,
// now. fuersohr changes only how the amount is worded.
QString Tkartenfeld::inhalt(int tag, int halbstunde, bool fuersohr) const
{
    const Tkartenzelle& z = karte_.zellen[size_t(tag)][size_t(halbstunde)];
    // The half hours skipped when the clock goes forward do not exist, so no amount or remark may
    // follow.
    if (z.ortszeit == Tortszeit::fehlt)
        return QString::fromUtf8("keine Zeit der Uhr, sie springt um eine Stunde vor");
    QString t = QString::fromUtf8("keine Kosten");
    if (z.kosten)
        t = fuersohr ? sprechbetrag(QString::fromStdString(betragtext(*z.kosten))) : dmtext(*z.kosten);
    if (z.ortszeit == Tortszeit::zweimal)
        t += QString::fromUtf8(", zweimal an diesem Tag");
    if (karte_.billigst(tag, halbstunde))
        t += QString::fromUtf8(", am billigsten");
    if (jetzt_ && *jetzt_ == Tplatz{tag, halbstunde})
        t += QString::fromUtf8(", jetzt");
    return t;
}

// From here to zellenort the map is addressed as a table: rows are half hours, column 0 holds the
// times, and day d is column d + 1. Day 2, half hour 5 is therefore reported as x = 3 (column), y
// = 5 (row); points outside the cells give (-1, -1).
QPoint Tkartenfeld::zelleam(QPoint ort) const
{
    const auto platz = zelleunter(ort);
    return platz ? QPoint(platz->first + 1, platz->second) : QPoint(-1, -1);
}

QString Tkartenfeld::zellenname(int zeile, int spalte) const
{
    return spalte == 0 ? halbstundenname(zeile) : sprechtext(spalte - 1, zeile);
}

QString Tkartenfeld::spaltenkopf(int spalte) const
{
    return spalte == 0 ? QString::fromUtf8("Uhrzeit") : tagname(spalte - 1);
}

QRect Tkartenfeld::zellenort(int zeile, int spalte) const
{
    if (spalte > 0)
        return zellenrechteck(spalte - 1, zeile);
    // The cell of column 0 is the strip of the time axis, from the left edge to the first day and
    // as high as that half hour.
    const QRect erste = zellenrechteck(0, zeile);
    return {0, erste.top(), erste.left(), erste.height()};
}

QString Tkartenfeld::tagname(int tag) const
{
    QString t = QString::fromStdString(tagestext(karte_.montag + tag));
    const std::string& feiertag = karte_.feiertag[size_t(tag)];
    if (!feiertag.empty())
        t += ", " + utf8zuqstring(feiertag);
    return t;
}

QString Tkartenfeld::halbstundenname(int halbstunde) const
{
    return QString::fromStdString(halbstundentext(halbstunde));
}

// The one place that changes the choice. It clamps to the map, so callers may pass a step beyond
// the edge: left of Monday stays on Monday.
void Tkartenfeld::waehlen(Tplatz platz)
{
    const Tplatz neu{std::clamp(platz.first, 0, kartentage - 1), std::clamp(platz.second, 0, halbstunden - 1)};
    const bool anders = neu != gewaehlt_;
    gewaehlt_ = neu;
    // Reported only on a real change, and after gewaehlt_ is set. A refresh that keeps the cell is
    // therefore not announced every time.
    if (anders)
        zellemelden(this);
    update();
}

std::vector<Tbetrag> Tkartenfeld::legendenbetraege() const
{
    const std::vector<Tbetrag>& b = betraege_;
    if (b.size() <= size_t(legendenfelder))
        return b;
    // Evenly spread over the distinct amounts, the cheapest and the dearest among them.
    std::vector<Tbetrag> auswahl;
    // Steps evenly through the indexes from 0 to size - 1. With 10 amounts the step is 9 / 7 and
    // the indexes are 0, 1, 3, 4, 5, 6, 8, 9. As the list is longer than the legend, the step
    // exceeds 1 and no amount comes twice.
    for (int i = 0; i < legendenfelder; ++i)
        auswahl.push_back(b[size_t(std::lround(double(i) * double(b.size() - 1) / (legendenfelder - 1)))]);
    return auswahl;
}

void Tkartenfeld::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Taken before kopfmalen, which leaves a smaller font set on the painter; the legend spaces
    // its texts by the metrics of the widget's own font.
    const QFontMetrics fm = p.fontMetrics();
    kopfmalen(p);
    zellenmalen(p);
    legendemalen(p, fm);
}

// The days above, the hours to the left.
void Tkartenfeld::kopfmalen(QPainter& p)
{
    for (int d = 0; d < kartentage; ++d) {
        const QRect kopf(achsenbreite + d * zellenbreite, 0, zellenbreite, kopfhoehe);
        const bool feiertag = !karte_.feiertag[size_t(d)].empty();
        // Column 0 is Monday, so 5 and 6 are Saturday and Sunday; a holiday is set in bold like
        // them.
        const bool wochenende = d >= 5 || feiertag;
        QFont f = font();
        f.setBold(wochenende);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(kopf.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(tagestext(karte_.montag + d)));
        if (feiertag) {
            QFont k = f;
            k.setBold(false);
            // Never below 6 points. This also covers a font set in pixels, whose point size Qt
            // reports as -1.
            k.setPointSizeF(std::max(6.0, k.pointSizeF() * 0.8));
            const QString name = utf8zuqstring(karte_.feiertag[size_t(d)]);
            const QRect platz = kopf.adjusted(2, QFontMetrics(f).height() + 1, -2, 0);
            // The name wraps between its words; a word wider than the column (a wide font)
            // takes a smaller size instead of being cut.
            int wort = 0;
            for (const QString& w : name.split(' '))
                wort = std::max(wort, QFontMetrics(k).horizontalAdvance(w));
            // Scales by the widest word. The column leaves 92 pixels, so a word of 115 pixels at 8
            // points is drawn at 8 * 92 / 115 = 6.4 points.
            if (wort > platz.width())
                k.setPointSizeF(std::max(6.0, k.pointSizeF() * platz.width() / wort));
            p.setFont(k);
            p.setPen(feiertagsfarbe(palette()));
            p.drawText(platz, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
        }
    }
    QFont klein = font();
    klein.setPointSizeF(std::max(6.0, klein.pointSizeF() * 0.8));
    p.setFont(klein);
    p.setPen(palette().color(QPalette::WindowText));
    // Only full hours get a label. The text box reaches 2 pixels above and below the 11-pixel
    // cell, so that the text is centred on it and has room.
    for (int h = 0; h < halbstunden; h += 2)
        p.drawText(QRect(0, kopfhoehe + h * zellenhoehe - 2, achsenbreite - 4, zellenhoehe + 4),
                   Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(halbstundentext(h)));
}

// The half hours in their colours, the cheapest marked, the focus and the present framed.
void Tkartenfeld::zellenmalen(QPainter& p)
{
    for (int d = 0; d < kartentage; ++d)
        for (int h = 0; h < halbstunden; ++h) {
            const QRect r = zellenrechteck(d, h);
            const Tkartenzelle& z = karte_.zellen[size_t(d)][size_t(h)];
            // Half hours without a cost are hatched instead of coloured, so that they can't be
            // taken for cheap ones; the legend shows the same hatching.
            if (z.kosten)
                p.fillRect(r, farbe(*z.kosten));
            else
                p.fillRect(r, QBrush(QColor(150, 150, 150), Qt::BDiagPattern));
            if (karte_.billigst(d, h)) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(30, 30, 30));
                p.drawEllipse(QPoint(r.left() + 6, r.center().y() + 1), 2, 2);
                // The frames below are drawn with drawRect, which fills with the current brush; a
                // brush left set would cover the cells they frame.
                p.setBrush(Qt::NoBrush);
            }
        }
    // Thin lines between the days and at every full hour.
    p.setPen(QColor(255, 255, 255, 160));
    // Starts at 1, as the outer edge needs no line. The lines come after all cells, since a later
    // cell's fill would paint over them.
    for (int d = 1; d < kartentage; ++d)
        p.drawLine(achsenbreite + d * zellenbreite, kopfhoehe, achsenbreite + d * zellenbreite,
                   kopfhoehe + halbstunden * zellenhoehe - 1);
    for (int h = 2; h < halbstunden; h += 2)
        p.drawLine(achsenbreite, kopfhoehe + h * zellenhoehe, achsenbreite + kartentage * zellenbreite - 1,
                   kopfhoehe + h * zellenhoehe);
    // The frames are drawn last to lie above fills and lines. The present comes after the focus
    // and so stays visible when both are on one cell.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(zellenrechteck(gewaehlt_.first, gewaehlt_.second).adjusted(1, 1, -2, -2));
    }
    if (jetzt_) {
        p.setPen(QPen(jetztrahmenfarbe, 2));
        p.drawRect(zellenrechteck(jetzt_->first, jetzt_->second).adjusted(1, 1, -1, -1));
    }
}

void Tkartenfeld::legendemalen(QPainter& p, const QFontMetrics& fm)
{
    // The legend: the amounts with their colours, the cheapest mark and the present frame.
    int x = achsenbreite;
    // The first row starts 8 pixels below the cells, the second 20 lower. Its marks end 40 pixels
    // below the cells, inside the 46 of legendenhoehe.
    const int y = kopfhoehe + halbstunden * zellenhoehe + 8;
    p.setPen(palette().color(QPalette::WindowText));
    const QString titel = QString::fromUtf8("Kosten in DM:");
    p.drawText(QPoint(0, y + 11), titel);
    // The colours start below the first day's column, or further right when a wide font makes the
    // title longer than the axis.
    x = std::max(x, fm.horizontalAdvance(titel) + 6);
    for (const Tbetrag b : legendenbetraege()) {
        const QString t = QString::fromStdString(betragtext(b));
        p.fillRect(QRect(x, y, 14, 14), farbe(b));
        p.drawRect(QRect(x, y, 14, 14));
        p.drawText(QPoint(x + 18, y + 11), t);
        // Box and gap take 18 pixels, then the text's width and 10 pixels of space: a text of 30
        // pixels moves the next box 58 to the right.
        x += 18 + fm.horizontalAdvance(t) + 10;
    }
    const int y2 = y + 20;
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::WindowText));
    p.drawEllipse(QPoint(achsenbreite + 6, y2 + 7), 2, 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(achsenbreite + 16, y2 + 11), QString::fromUtf8("am billigsten"));
    int x2 = achsenbreite + 16 + fm.horizontalAdvance(QString::fromUtf8("am billigsten")) + 16;
    p.setPen(QPen(legendenrahmenfarbe(palette()), 2));
    p.drawRect(QRect(x2, y2 + 2, 22, 10));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(x2 + 28, y2 + 11), QString::fromUtf8("jetzt"));
    x2 += 28 + fm.horizontalAdvance(QString::fromUtf8("jetzt")) + 16;
    p.fillRect(QRect(x2, y2 + 2, 22, 10), QBrush(QColor(150, 150, 150), Qt::BDiagPattern));
    p.drawText(QPoint(x2 + 28, y2 + 11), QString::fromUtf8("keine Uhrzeit (Sommerzeit)"));
}

// Handles the tooltip itself because its text depends on the cell under the mouse. With the cell's
// rectangle passed along, Qt hides the tip once the mouse leaves that cell.
bool Tkartenfeld::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        if (const auto platz = zelleunter(h->pos()))
            QToolTip::showText(h->globalPos(), zellentext(platz->first, platz->second), this,
                               zellenrechteck(platz->first, platz->second));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void Tkartenfeld::keyPressEvent(QKeyEvent* e)
{
    // A copy: gewaehlt_ must keep its old value until waehlen compares it with the new one.
    auto [tag, halbstunde] = gewaehlt_;
    switch (e->key()) {
    case Qt::Key_Left: --tag; break;
    case Qt::Key_Right: ++tag; break;
    case Qt::Key_Up: --halbstunde; break;
    case Qt::Key_Down: ++halbstunde; break;
    case Qt::Key_Home: halbstunde = 0; break;
    case Qt::Key_End: halbstunde = halbstunden - 1; break;
    // Other keys go on to the base class without setting bewegt_, so Tab or Escape doesn't stop
    // the choice from following the present.
    default: QWidget::keyPressEvent(e); return;
    }
    bewegt_ = true;
    waehlen({tag, halbstunde});
}

void Tkartenfeld::mousePressEvent(QMouseEvent* e)
{
    // A click beside the cells, on the axis or the legend, neither moves the choice nor counts as
    // a move by the user.
    if (const auto platz = zelleunter(e->position().toPoint())) {
        bewegt_ = true;
        waehlen(*platz);
    }
    QWidget::mousePressEvent(e);
}

// The duration, the destination, the provider and the week, in one row.
QHBoxLayout* Twochenkarte::kopfanlegen()
{
    QLabel* dauerlabel = nullptr;
    std::tie(dauerlabel, dauer) = beschriftet<QLineEdit>(this, "&Dauer:", "dauer", "Gesprächsdauer");
    dauer->setToolTip(QString::fromUtf8("Minuten (5,5) oder Minuten und Sekunden (5:30)"));
    // Allows up to five digits, then either a colon with seconds from 00 to 59 or a comma or point
    // with two decimals. Unfinished input such as "5:" and an empty field pass as well, so laenge
    // must cope with them.
    dauer->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,5}(:([0-5]\\d?)?|[.,]\\d{0,2})?")), dauer));
    dauer->setMaximumWidth(70);
    dauer->setMinimumWidth(70);  // a narrow screen scrolls the row rather than cut the length

    QLabel* ziellabel = nullptr;
    std::tie(ziellabel, ziel) = beschriftet<QComboBox>(this, "&Ziel:", "ziel", "Ziel des Gesprächs");
    ziel->setMinimumContentsLength(22);

    QLabel* anbieterlabel = nullptr;
    std::tie(anbieterlabel, anbieterwahl) = beschriftet<QComboBox>(this, "A&nbieter:", "anbieter", "Anbieter");
    anbieterwahl->setMinimumContentsLength(16);
    // Index 0 stands for the destination's own tariff; kartentarif and zielname treat every higher
    // index as a provider. anbieterfuellen keeps this place when it refills the list.
    anbieterwahl->addItem(QString::fromLatin1(telekomname));
    anbieterwahl->setToolTip(QString::fromUtf8("Die Karte für das Ziel über diesen Anbieter; Telekom: der eigene Tarif des Ziels"));

    QLabel* wochelabel = nullptr;
    std::tie(wochelabel, woche) = beschriftet<QDateEdit>(this, "&Woche ab:", "woche", "Montag der Woche");
    woche->setCalendarPopup(true);
    woche->setLocale(QLocale(QLocale::German, QLocale::Germany));
    woche->setDisplayFormat("ddd dd.MM.yyyy");
    // The last date that can be picked lies kartentage before letztertag, so the week shown from
    // it ends within the range of day numbers.
    woche->setDateRange(tagzudatum(0), tagzudatum(letztertag - kartentage));

    auto* oben = new QHBoxLayout;
    oben->addWidget(dauerlabel);
    oben->addWidget(dauer);
    oben->addSpacing(12);
    oben->addWidget(ziellabel);
    oben->addWidget(ziel);
    oben->addSpacing(12);
    oben->addWidget(anbieterlabel);
    oben->addWidget(anbieterwahl);
    oben->addSpacing(12);
    oben->addWidget(wochelabel);
    oben->addWidget(woche);
    oben->addStretch();

    return oben;
}

// The cheapest starts and the ranking, beside the map or below it.
void Twochenkarte::rechtsteilanlegen()
{
    // These fields start as children of the window; adding them to the layout of rechtsteil makes
    // them its children, so that they move with it.
    billigstertag = new QLabel(this);
    billigstertag->setObjectName("billigstertag");
    billigsterwoche = new QLabel(this);
    billigsterwoche->setObjectName("billigsterwoche");
    for (QLabel* l : {billigstertag, billigsterwoche}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        l->setWordWrap(true);
    }

    QLabel* zeitpunktlabel = nullptr;
    std::tie(zeitpunktlabel, zeitpunkt) =
        beschriftet<QDateTimeEdit>(this, "Rangliste zum Zeitpun&kt:", "zeitpunkt", "Zeitpunkt der Rangliste");
    zeitpunkt->setDisplayFormat("ddd dd.MM.yyyy hh:mm");
    zeitpunkt->setCalendarPopup(true);
    zeitpunkt->setLocale(QLocale(QLocale::German, QLocale::Germany));
    jetzt = new QPushButton(QString::fromUtf8("&Jetzt"), this);
    jetzt->setObjectName("jetzt");

    rangliste = new QTableWidget(0, 6, this);
    rangliste->setObjectName("rangliste");
    rangliste->setAccessibleName(QString::fromUtf8("Rangliste der Ziele, billigstes zuerst"));
    rangliste->setTabKeyNavigation(false);  // Tab leaves the table, the arrows move in it
    rangliste->setHorizontalHeaderLabels({QString::fromUtf8("Rang"), QString::fromUtf8("Ziel"), QString::fromUtf8("Tarif"),
                                          QString::fromUtf8("Kosten (DM)"), QString::fromUtf8("Abstand (DM)"),
                                          QString::fromUtf8("Ersparnis (DM)")});
    rangliste->horizontalHeaderItem(5)->setToolTip(
        QString::fromUtf8("Was der Anbieter gegenüber dem eigenen Tarif des gewählten Ziels spart"));
    rangliste->verticalHeader()->hide();
    rangliste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rangliste->setSelectionBehavior(QAbstractItemView::SelectRows);
    rangliste->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Wide enough for every heading and the zones' and tariffs' longest names, so that no
    // column hides behind a scroll bar; a longer entry's name widens its column.
    int breite = 2 * rangliste->frameWidth() + rangliste->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < rangliste->columnCount(); ++c)
        breite += rangliste->horizontalHeader()->sectionSizeHint(c);
    // Adds for both name columns what the longest name needs beyond the width of the heading
    // "Tarif". A name of 90 pixels against a heading of 30 adds 90 + 12 - 30 = 72; a shorter one
    // adds nothing.
    const QFontMetrics masse = rangliste->fontMetrics();
    for (const char* laengster : {"Fern (bis 95)", "Billig (bis 95)"})
        breite += std::max(0, masse.horizontalAdvance(QString::fromLatin1(laengster)) + 12 - masse.horizontalAdvance("Tarif"));
    rangliste->setMinimumWidth(breite);

    // The starts and the ranking beside the map, or below it in a narrow window (umbrechen).
    rechtsteil = new QWidget;
    // Created without a parent; it gets one when the constructor puts the layout mitte into that
    // of inhalt.
    rechtsteil->setObjectName("rechtsteil");
    auto* rechts = new QVBoxLayout(rechtsteil);
    rechts->setContentsMargins(0, 0, 0, 0);
    auto* startkopf = new QLabel(QString::fromUtf8("<b>Billigster Beginn ab jetzt</b>"), rechtsteil);
    rechts->addWidget(startkopf);
    auto* startgitter = new QGridLayout;
    startgitter->addWidget(new QLabel(QString::fromUtf8("in 24 Stunden:"), rechtsteil), 0, 0);
    startgitter->addWidget(billigstertag, 0, 1);
    startgitter->addWidget(new QLabel(QString::fromUtf8("in 7 Tagen:"), rechtsteil), 1, 0);
    startgitter->addWidget(billigsterwoche, 1, 1);
    startgitter->setColumnStretch(1, 1);
    rechts->addLayout(startgitter);
    rechts->addSpacing(10);
    auto* zeitzeile = new QHBoxLayout;
    zeitzeile->addWidget(zeitpunktlabel);
    zeitzeile->addWidget(zeitpunkt);
    zeitzeile->addWidget(jetzt);
    zeitzeile->addStretch();
    rechts->addLayout(zeitzeile);
    rechts->addWidget(rangliste, 1);
    rangliste->setMinimumHeight(160);
}

// Must run after the fields have their first values. Connected earlier, setting the default
// duration in the constructor would be stored as the user's own, and each field filled would start
// a refresh of a half-built window.
void Twochenkarte::verbinden()
{
    connect(dauer, &QLineEdit::textChanged, this, &Twochenkarte::anzeigeaktualisieren);
    // The duration typed is the map's for the next run.
    connect(dauer, &QLineEdit::textChanged, this,
            [this](const QString& text) { anwendung_.wochendauersetzen(qstringzuutf8(text)); });
    connect(ziel, &QComboBox::currentIndexChanged, this, &Twochenkarte::anzeigeaktualisieren);
    connect(anbieterwahl, &QComboBox::currentIndexChanged, this, &Twochenkarte::anzeigeaktualisieren);
    connect(woche, &QDateEdit::dateChanged, this, &Twochenkarte::anzeigeaktualisieren);
    connect(zeitpunkt, &QDateTimeEdit::dateTimeChanged, this, &Twochenkarte::ranglisteaktualisieren);
    connect(jetzt, &QPushButton::clicked, this, &Twochenkarte::jetztClick);
    connect(png, &QPushButton::clicked, this, &Twochenkarte::pngClick);
    connect(csv, &QPushButton::clicked, this, &Twochenkarte::csvClick);
    connect(schliessen, &QPushButton::clicked, this, &QWidget::close);
    auto* uhrwerk = new QTimer(this);
    uhrwerk->setObjectName("auffrischen");
    // The refresh keeps the frame of the present half hour and the cheapest starts current; it is
    // skipped while the window is hidden.
    connect(uhrwerk, &QTimer::timeout, this, [this] {
        if (isVisible())
            anzeigeaktualisieren();
    });
    uhrwerk->start(auffrischen);
    // The destinations and the providers as they are now: an entry deleted leaves the
    // chooser and the ranking at once.
    beobachtung_ = anwendung_.beobachten({Taenderung::telefonbuch, Taenderung::anbieter}, [this](Taenderung art) {
        if (art == Taenderung::telefonbuch)
            zielefuellen();
        else
            anbieterfuellen();
        // Both fill functions block the chooser's signals, so a changed choice would not show
        // without this call.
        anzeigeaktualisieren();
    });
}

// Qt::Window makes it a window of its own, although the parent owns it. anwendung is only
// referenced and must outlive the window.
Twochenkarte::Twochenkarte(Tanwendung& anwendung, QWidget* parent)
    : QWidget(parent, Qt::Window), anwendung_(anwendung)
{
    setObjectName("wochenkarte");
    setWindowTitle(QString::fromUtf8("Wann ist es billig?"));
    fensterzugang(this);

    auto* oben = kopfanlegen();
    karte = new Tkartenfeld(this);
    karte->setObjectName("karte");
    rechtsteilanlegen();
    png = new QPushButton(QString::fromUtf8("&PNG speichern..."), this);
    png->setObjectName("png");
    csv = new QPushButton(QString::fromUtf8("CS&V speichern..."), this);
    csv->setObjectName("csv");
    schliessen = new QPushButton(QString::fromUtf8("S&chließen"), this);
    schliessen->setObjectName("schliessen");

    mitte = new QBoxLayout(QBoxLayout::LeftToRight);
    // The map keeps its size in the top left corner; the right part has the stretch and takes
    // whatever space is left.
    mitte->addWidget(karte, 0, Qt::AlignTop | Qt::AlignLeft);
    mitte->addWidget(rechtsteil, 1);

    auto* unten = new QHBoxLayout;
    unten->addWidget(png);
    unten->addWidget(csv);
    unten->addStretch();
    unten->addWidget(schliessen);

    // Everything but the buttons scrolls, so the window fits a small or scaled screen.
    auto* inhalt = new QWidget;
    inhalt->setObjectName("inhalt");
    auto* innen = new QVBoxLayout(inhalt);
    innen->setContentsMargins(0, 0, 0, 0);
    innen->addLayout(oben);
    innen->addLayout(mitte, 1);
    rollbereich = new QScrollArea(this);
    rollbereich->setObjectName("rollbereich");
    rollbereich->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the size of the area, so that the right part can use a wider window.
    rollbereich->setWidgetResizable(true);
    rollbereich->setWidget(inhalt);
    // Tab goes to the fields inside, and the area scrolls to the one that has the focus.
    rollbereich->setFocusPolicy(Qt::NoFocus);

    auto* ganz = new QVBoxLayout(this);
    ganz->addWidget(rollbereich, 1);
    ganz->addLayout(unten);
    // As large as everything wants, beside each other; showing fits it to the screen.
    resize(inhalt->sizeHint() + QSize(ganz->contentsMargins().left() + ganz->contentsMargins().right(),
                                       ganz->contentsMargins().top() + ganz->contentsMargins().bottom() +
                                           ganz->spacing() + unten->sizeHint().height()));

    // Escape closes, as in every other window of the meter.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setObjectName("escape");
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // Each call puts its second widget directly behind its first, so the pairs must form a chain
    // in this order.
    setTabOrder(dauer, ziel);
    setTabOrder(ziel, anbieterwahl);
    setTabOrder(anbieterwahl, woche);
    setTabOrder(woche, karte);
    setTabOrder(karte, zeitpunkt);
    setTabOrder(zeitpunkt, jetzt);
    setTabOrder(jetzt, rangliste);
    setTabOrder(rangliste, png);
    setTabOrder(png, csv);
    setTabOrder(csv, schliessen);

    const std::string& dauertext = anwendung_.einstellungen().wochendauer;
    // A stored duration counts only if it reads as longer than zero; otherwise the field starts
    // with the default.
    dauer->setText(dauerlesen(dauertext) > Tdauer{} ? utf8zuqstring(dauertext) : QString::fromLatin1(vorgabedauer));
    zielefuellen();
    anbieterfuellen();
    const Tagnummer heute = tagvon(anwendung_.uhr().jetzt());
    woche->setDate(tagzudatum(wochenmontag(heute)));
    zeitpunkt->setDateTime(qzeitpunkt(anwendung_.uhr().jetzt()));

    verbinden();
    anzeigeaktualisieren();
}

// Only showing by the program fits the window to the screen. Spontaneous events come from the
// window system, for instance on restoring, and leave the user's size and place alone.
void Twochenkarte::showEvent(QShowEvent* ereignis)
{
    QWidget::showEvent(ereignis);
    if (!ereignis->spontaneous()) {
        fenstereinpassen(this);
        umbrechen();
    }
}

void Twochenkarte::resizeEvent(QResizeEvent* ereignis)
{
    QWidget::resizeEvent(ereignis);
    umbrechen();
}

// Puts the right part beside the map or below it, depending on the width available. It runs on
// every resize and after the window is fitted to the screen.
void Twochenkarte::umbrechen()
{
    if (!mitte)
        return;
    // The map's wished width, the gap and the least width of the right part: 700 + 6 + 400 needs
    // 1106 pixels. None of these depends on the present direction, so turning the layout can't
    // make it turn back.
    const int noetig = karte->sizeHint().width() + mitte->spacing() + rechtsteil->minimumSizeHint().width();
    const auto richtung = rollbereich->width() >= noetig ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Set only on a change, as each setting would lay out the content again.
    if (mitte->direction() != richtung)
        mitte->setDirection(richtung);
}

// orte stays the caller's and must outlive its use here. With null, dateifragen creates its own at
// the first save.
void Twochenkarte::setzspeicherorte(Tspeicherorte* orte)
{
    speicherorte_ = orte;
}

void Twochenkarte::zielefuellen()
{
    const int alt = ziel->currentIndex();
    const QString alttext = ziel->currentText();
    // The zones first, in the grid's order, then the entries as the book holds them.
    rangziele_ = alleziele(anwendung_.telefonbuch());
    // alleziele ends with the zones, so the last zonenzahl items go first here: entries A, B and
    // zones Z1, Z2 become Z1, Z2, A, B. rangziele_ keeps the original order for the ranking.
    ziele_.assign(rangziele_.end() - zonenzahl, rangziele_.end());
    ziele_.insert(ziele_.end(), rangziele_.begin(), rangziele_.end() - zonenzahl);
    // While the list is cleared and refilled, its indexes don't match ziele_; a signal now would
    // start a refresh with a wrong choice. The caller refreshes afterwards.
    const QSignalBlocker sperre(ziel);
    ziel->clear();
    for (const Twahltarif& z : ziele_)
        ziel->addItem(utf8zuqstring(z.name));
    const int wieder = ziel->findText(alttext);
    // The old choice is found by its text, since its index may have moved. If it is gone, the same
    // index is kept as long as it exists; failing that, and at the first filling, the city zone is
    // chosen.
    ziel->setCurrentIndex(wieder >= 0 ? wieder : alt >= 0 && alt < ziel->count() ? alt : static_cast<int>(Ttarifzone::city) - 1);
}

void Twochenkarte::anbieterfuellen()
{
    const QString alt = anbieterwahl->currentText();
    const QSignalBlocker sperre(anbieterwahl);
    anbieterwahl->clear();
    anbieterwahl->addItem(QString::fromLatin1(telekomname));
    for (const Tanbieter& a : anwendung_.anbieter())
        anbieterwahl->addItem(utf8zuqstring(anbietertext(a)));
    // findText gives -1 for a provider that has been removed; max turns it into 0, the Telekom's
    // place.
    anbieterwahl->setCurrentIndex(std::max(0, anbieterwahl->findText(alt)));
}

// The tariff the map is drawn with; empty when the chosen provider doesn't price the destination.
// The chooser's index must be valid for ziele_, which anzeigeaktualisieren checks before it calls.
std::optional<Ttarif> Twochenkarte::kartentarif() const
{
    const Twahltarif& z = ziele_[size_t(ziel->currentIndex())];
    const int a = anbieterwahl->currentIndex();
    const std::vector<Tanbieter>& anbieter = anwendung_.anbieter();
    // Place 0 and any index beyond the current provider list fall back to the destination's own
    // tariff, so anbieter[a - 1] stays in range.
    if (a <= 0 || size_t(a) > anbieter.size())
        return z.tarif;
    const auto angabe = zielangabe(z, anwendung_.telefonbuch(), anwendung_.eintragszonen());
    if (!angabe)
        return std::nullopt;
    auto t = anbietertarif(anbieter[size_t(a - 1)], *angabe);
    return t ? std::optional<Ttarif>(std::move(*t)) : std::nullopt;
}

// Names what the map shows, such as "Fern über ..." with a provider; used for the first start
// tariff and for the picture's title.
QString Twochenkarte::zielname() const
{
    return anbieterwahl->currentIndex() > 0 ? ziel->currentText() + QString::fromUtf8(" über ") + anbieterwahl->currentText()
                                            : ziel->currentText();
}

Tdauer Twochenkarte::laenge() const
{
    return dauerlesen(qstringzuutf8(dauer->text()));
}

// Recomputes everything from the fields: the tariffs, the map, the cheapest starts and at the end
// the ranking. It can be called at any time, as it changes no field but the week.
void Twochenkarte::anzeigeaktualisieren()
{
    if (ziel->currentIndex() < 0 || size_t(ziel->currentIndex()) >= ziele_.size() || !karte)
        return;
    const Twahltarif& gewaehlt = ziele_[size_t(ziel->currentIndex())];
    // The destination's own tariff and each provider's that prices it; the map's first.
    const auto angabe = zielangabe(gewaehlt, anwendung_.telefonbuch(), anwendung_.eintragszonen());
    zieltarife_ = angabe ? ::zieltarife(gewaehlt, *angabe, anwendung_.anbieter()) : std::vector<Twahltarif>{gewaehlt};
    const std::optional<Ttarif> karte_tarif = kartentarif();
    std::vector<Twahltarif> starttarife;
    if (karte_tarif) {
        // Each named as a start by it says: the providers by their names, the own by the Telekom's.
        starttarife.push_back({qstringzuutf8(zielname()), *karte_tarif});
        // Adds the other tariffs of the destination, the own one being at index 0. Those equal to
        // the map's are skipped, so the chosen provider isn't offered twice under two names.
        for (size_t i = 0; i < zieltarife_.size(); ++i)
            if (zieltarife_[i].tarif != *karte_tarif)
                starttarife.push_back({i == 0 ? std::string(telekomname) : zieltarife_[i].name, zieltarife_[i].tarif});
    }
    // A provider that does not price the destination shows an empty map.
    const Ttarif z = karte_tarif.value_or(Ttarif(Tanbietertarif{}));
    const Tdauer m = laenge();
    // Any day can be picked, but the map starts on a Monday: a Thursday sets the field back by
    // three days.
    Tagnummer montag = wochenmontag(datumzutag(woche->date()));
    if (tagzudatum(montag) != woche->date()) {
        // Setting the date would emit dateChanged and call this method again from within itself.
        const QSignalBlocker sperre(woche);
        woche->setDate(tagzudatum(montag));
    }
    // Read once, so that the framed cell and both starts refer to the same moment even if the
    // minute changes meanwhile.
    const Tzeitpunkt jetztmoment = anwendung_.uhr().jetzt();
    const Tagnummer heute = tagvon(jetztmoment);
    std::optional<Tkartenfeld::Tplatz> jetztplatz;
    // Only the present week has a present cell. 13:45 is second 49500 of the day, and 49500 / 1800
    // gives half hour 27. Capping at the day's last second keeps the index inside the map.
    if (heute >= montag && heute < montag + kartentage)
        jetztplatz = Tkartenfeld::Tplatz{heute - montag, std::min(sekundevon(jetztmoment), sekundenprotag - 1) / halbstundensekunden};
    karte->setzen(kartenberechnen(z, m, montag), jetztplatz);

    if (karte_tarif) {
        // Starts by any tariff of the destination, against now by the map's.
        const Tstartvorschlag v = billigsterstart(starttarife, m, jetztmoment);
        billigstertag->setText(QString::fromStdString(starttext(v.tag, jetztmoment, &starttarife)));
        billigsterwoche->setText(QString::fromStdString(starttext(v.woche, jetztmoment, &starttarife)));
    } else {
        // Both names go into one call of arg, which replaces them in one pass; a "%2" within a
        // provider's name is thus not taken for a placeholder.
        const QString text = QString::fromUtf8("%1 führt %2 nicht").arg(anbieterwahl->currentText(), ziel->currentText());
        billigstertag->setText(text);
        billigsterwoche->setText(text);
    }
    // Comes last because the ranking reads zieltarife_, which was renewed above.
    ranglisteaktualisieren();
}

// Ranks the destinations at the moment in the field, which may differ from the present and from
// the week on the map. A change of this field leads here directly, without a new map.
void Twochenkarte::ranglisteaktualisieren()
{
    const Tzeitpunkt moment = zeitpunktvon(zeitpunkt->dateTime());
    // The destinations, and the providers of the one chosen, each as "Fern über 01081 Tele Blau".
    std::vector<Twahltarif> ziele = rangziele_;
    // The place of the chosen destination in rangziele_, found by name and tariff, as zieltarife_
    // holds copies and no index. It is the one the savings are measured against.
    std::optional<size_t> eigen;
    for (size_t i = 0; i < ziele.size() && !zieltarife_.empty(); ++i)
        if (ziele[i].name == zieltarife_.front().name && ziele[i].tarif == zieltarife_.front().tarif)
            eigen = i;
    // From this index on, ziele holds the providers' rows; zeile uses it to show savings only
    // there.
    const size_t ersteranbieter = ziele.size();
    // Without the own tariff there is nothing to compare with, so no providers are added. The
    // "über" literal is split because the letters "be" would otherwise be read as part of the hex
    // escape before them.
    if (eigen)
        for (size_t i = 1; i < zieltarife_.size(); ++i)
            ziele.push_back({zieltarife_.front().name + " \xC3\xBC" "ber " + zieltarife_[i].name, zieltarife_[i].tarif});
    // The results refer to ziele by index, so the list must not change from here on.
    const Trangliste liste = ::rangliste(ziele, laenge(), moment, eigen);
    const Tbeginn beginn = beginnvon(moment);
    // The ranked destinations; below a heading row ("bis 1995") those of the tariff not in
    // force then, without a rank.
    const int abseits = int(liste.rang.size());
    // The heading row moves with the number of ranked rows; a span left from the last filling
    // would hide cells of an ordinary row.
    rangliste->clearSpans();
    // With 9 ranked and 2 other destinations the table has 9 + 1 + 2 = 12 rows; without others the
    // heading row is left out too.
    rangliste->setRowCount(abseits + (liste.abseits.empty() ? 0 : 1 + int(liste.abseits.size())));
    auto zeile = [&](int r, const Trang& rang, const QString& nummer) {
        const Twahltarif& z = ziele[rang.ziel];
        const auto band = tarifband(z.tarif, beginn);
        const auto* anbieter = std::get_if<Tanbietertarif>(&z.tarif);
        const bool spart = rang.ziel >= ersteranbieter && rang.ersparnis;
        // One text per column, in the order of the headings. The tariff column shows the charging
        // interval for a provider, otherwise the time band in force, and "eigener Tarif" if there
        // is neither. An empty difference marks the cheapest.
        const QString texte[] = {nummer, utf8zuqstring(z.name),
                                 anbieter ? "Takt " + QString::fromStdString(takttext(anbieter->takt))
                                 : band   ? utf8zuqstring(std::string(zeittext(*band)))
                                          : QString::fromUtf8("eigener Tarif"),
                                 QString::fromStdString(betragtext(rang.kosten)),
                                 rang.abstand > Tbetrag{} ? "+" + QString::fromStdString(betragtext(rang.abstand)) : QString(),
                                 spart ? QString::fromStdString(betragtext(*rang.ersparnis)) : QString()};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            if (c == 0 || c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c >= 3 && !texte[c].isEmpty())  // amounts for the ear: a comma and the unit
                item->setData(Qt::AccessibleTextRole, sprechbetrag(texte[c]));
            // The table takes over the item and deletes the one that was in this cell before.
            rangliste->setItem(r, c, item);
        }
    };
    for (int i = 0; i < abseits; ++i)
        zeile(i, liste.rang[size_t(i)], QString::number(i + 1));
    if (!liste.abseits.empty()) {
        auto* kopf = new QTableWidgetItem(QString::fromUtf8(abseitstext(moment)));
        // Enabled but not selectable, so the heading can't be picked like a destination.
        kopf->setFlags(Qt::ItemIsEnabled);
        QFont fett = kopf->font();
        fett.setBold(true);
        kopf->setFont(fett);
        rangliste->setItem(abseits, 0, kopf);
        rangliste->setSpan(abseits, 0, 1, 6);
        for (size_t i = 0; i < liste.abseits.size(); ++i)
            zeile(abseits + 1 + int(i), liste.abseits[i], QString());
    }
    // Every column but 1 is fitted to its new content; that one stretches and takes the rest.
    rangliste->resizeColumnToContents(0);
    rangliste->resizeColumnToContents(2);
    rangliste->resizeColumnToContents(3);
    rangliste->resizeColumnToContents(4);
    rangliste->resizeColumnToContents(5);
}

void Twochenkarte::jetztClick()
{
    // The field reports only a real change, so a second click within the same minute would do
    // nothing; the ranking is therefore refreshed explicitly.
    zeitpunkt->setDateTime(qzeitpunkt(anwendung_.uhr().jetzt()));
    ranglisteaktualisieren();
}

// Asks where to save; the callers take an empty answer as cancelled. Locations created here are
// kept in eigeneorte_ and serve later saves as well.
QString Twochenkarte::dateifragen(const QString& titel, const QString& name, const QString& filter)
{
    if (!speicherorte_) {
        eigeneorte_ = std::make_unique<Tspeicherorte>();
        speicherorte_ = eigeneorte_.get();
    }
    return speicherorte_->fragen(this, titel, name, filter, dateiwahl_);
}

// Puts a title line above the map as it is painted on the screen. The dates come from the map
// itself, so they match what the cells show.
QImage Twochenkarte::bild() const
{
    // The title says what the map shows, also for a picture seen without the window.
    const QString titel = QString::fromUtf8("%1, Dauer %2, Woche vom %3 bis %4")
                              .arg(zielname(), dauer->text(),
                                   tagzudatum(karte->karte().montag).toString("dd.MM.yyyy"),
                                   tagzudatum(karte->karte().montag + kartentage - 1).toString("dd.MM.yyyy"));
    const QPixmap karteninhalt = karte->grab();
    QFont schrift = font();
    schrift.setBold(true);
    const int titelhoehe = QFontMetrics(schrift).height() + 10;
    const qreal dichte = karteninhalt.devicePixelRatio();
    // The image has device pixels, the painting below logical ones. A map of 700 x 624 with a
    // title of 26 at a ratio of 1.5 needs 1050 x 975 pixels; without the factor the picture would
    // lose sharpness.
    QImage bild((QSizeF(karte->width(), karte->height() + titelhoehe) * dichte).toSize(), QImage::Format_RGB32);
    bild.setDevicePixelRatio(dichte);
    // A new QImage has undefined content, and the title covers only part of its line.
    bild.fill(palette().color(QPalette::Window));
    QPainter p(&bild);
    p.setFont(schrift);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(achsenbreite, 0, karte->width() - achsenbreite, titelhoehe), Qt::AlignLeft | Qt::AlignVCenter, titel);
    p.drawPixmap(0, titelhoehe, karteninhalt);
    // Painting has to be finished before the image is changed further and returned.
    p.end();
    // Stored in the PNG as a text entry, so the title can also be read without looking at the
    // picture.
    bild.setText("Title", titel);
    return bild;
}

// Takes the bytes or the error of producing them. In both cases a failure is shown here with its
// reason, and with an error in bytes no file is touched; callers only need to report success.
Tergebnis Twochenkarte::speichern(const QString& datei, const Twert<std::string>& bytes)
{
    // Written like the user's other files: complete or not at all, readable by the user alone.
    const std::filesystem::path ziel(datei.toStdString());
    const Tergebnis geschrieben = bytes ? dateiersetzen(ziel, *bytes, Trechte::privat) : bytes.ergebnis();
    if (!geschrieben)
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(schreibfehlertext(ziel, geschrieben.grund())));
    return geschrieben;
}

void Twochenkarte::pngClick()
{
    const QString datei = dateifragen(QString::fromUtf8("Wochenkarte als PNG speichern"), "wochenkarte.png",
                                      QString::fromUtf8("PNG-Bilder (*.png)"));
    if (datei.isEmpty())
        return;
    // The buffer writes into bytes and must be open before save is called. The name png below
    // hides the button of the same name in this method.
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    const Twert<std::string> png = bild().save(&puffer, "PNG") ? Twert<std::string>(bytes.toStdString())
                                                              : Tergebnis::fehler("Das Bild l\u00e4sst sich nicht erzeugen");
    if (speichern(datei, png))
        gespeichertmelden(this, windowTitle(), QString("Die Wochenkarte steht in der Datei %1.").arg(datei));
}

void Twochenkarte::csvClick()
{
    const QString datei = dateifragen(QString::fromUtf8("Beträge der Wochenkarte als CSV speichern"), "wochenkarte.csv",
                                      QString::fromUtf8("CSV-Dateien (*.csv)"));
    if (datei.isEmpty())
        return;
    // Writes the map last shown, without computing it again, so the file agrees with the window.
    if (speichern(datei, kartencsv(karte->karte())))
        gespeichertmelden(this, windowTitle(),
                          QString::fromUtf8("Die Beträge der Wochenkarte stehen in der Datei %1.").arg(datei));
}

// Keeps one window per parent, found by the object name the constructor sets; the two names must
// stay the same. eltern must not be null, and orte is only taken over when the window is created.
Twochenkarte* wochenkarteoeffnen(QWidget* eltern, Tanwendung& anwendung, Tspeicherorte* orte)
{
    auto* fenster = eltern->findChild<Twochenkarte*>("wochenkarte", Qt::FindDirectChildrenOnly);
    if (!fenster) {
        fenster = new Twochenkarte(anwendung, eltern);
        fenster->setzspeicherorte(orte);
    }
    // show alone would leave a minimised window minimised.
    if (fenster->isMinimized())
        fenster->showNormal();
    fenster->show();
    fenster->raise();
    fenster->activateWindow();
    return fenster;
}
