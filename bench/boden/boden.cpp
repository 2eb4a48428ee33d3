// The floor of the start-up comparison: a bare Qt Widgets window with the controls of
// the meter's main window at their places, their fonts, colours and icons, and a 600 ms
// timer, but none of the meter's work (no settings, phone book, log, sound, modem or
// tariff tables). What the meter costs above this window is the cost of its own code.
// With --nackt it is the barer floor below that: a plain Qt Widgets window with a table,
// a line edit, four buttons and the 600 ms timer, in Qt's own font, without icons,
// style sheets or translations; what any Qt Widgets program of this size costs.
#include <QApplication>
#include "/tmp/sb/kmark.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>

namespace {

// The same hook as in the meter's src/main.cpp: with KOSTO_BENCH_FENSTER set, at the
// first expose of the mapped window (which Qt paints and flushes at once) the X server
// is synced, "mapped" goes to stdout and the message loop ends.
class Fensterbereit : public QObject {
public:
    Fensterbereit()
    {
        if (qEnvironmentVariableIsSet("KOSTO_BENCH_FENSTER"))
            QCoreApplication::instance()->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && o->isWindowType() && static_cast<QWindow*>(o)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                QGuiApplication::sync();
                kmark("mapped");
                std::puts("mapped");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

QFont schrift(int pixel, bool fett)
{
    QFont f("Liberation Sans");
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixel);
    f.setBold(fett);
    return f;
}

QIcon symbol(const char* name)
{
    return QIcon(QStringLiteral(":/kostometer/icons/%1.svg").arg(QLatin1String(name)));
}

QFrame* rahmen(QWidget* eltern, QRect ort, QFrame::Shadow schatten)
{
    auto* f = new QFrame(eltern);
    f->setFrameStyle(QFrame::Panel | schatten);
    f->setGeometry(ort);
    return f;
}

QLabel* beschriftung(QWidget* eltern, const QString& text, QPoint ort)
{
    auto* l = new QLabel(text, eltern);
    l->move(ort);
    l->adjustSize();
    return l;
}

QToolButton* knopf(QWidget* eltern, QRect ort, const QString& text, const char* bild, int bildgroesse)
{
    auto* b = new QToolButton(eltern);
    b->setGeometry(ort);
    b->setText(text);
    b->setIcon(symbol(bild));
    b->setIconSize(QSize(bildgroesse, bildgroesse));
    return b;
}

QCheckBox* ankreuzfeld(QWidget* eltern, const QString& text, QRect ort)
{
    auto* c = new QCheckBox(text, eltern);
    c->setGeometry(ort);
    return c;
}

void gitterfuellen(QTableWidget* gitter)
{
    const char* const zeilen[] = {"Kostenvergleich", "Normal (bis 95)", "Billig (bis 95)", "Freizeittarif",
                                  "Vormittagstarif", "Nachmittagstarif", "Mondscheintarif", "Nachttarif"};
    const char* const spalten[] = {"", "", "Ort", "Nah", "Fern", "City", "R50", "R200", "Fern"};
    const int breiten[] = {112, 30, 46, 46, 47, 47, 47, 47, 47};
    for (int c = 0; c < 9; ++c)
        gitter->setColumnWidth(c, breiten[c]);
    for (int r = 0; r < 8; ++r) {
        gitter->setRowHeight(r, 19);
        for (int c = 0; c < 9; ++c) {
            QString text;
            if (c == 0)
                text = QString::fromLatin1(zeilen[r]);
            else if (r == 0)
                text = QString::fromLatin1(spalten[c]);
            else if ((r <= 2 && c >= 2 && c <= 4) || (r >= 3 && c >= 5))
                text = QStringLiteral("0.00");
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (r == 0 || c == 0)
                item->setBackground(QColor(160, 160, 160));
            gitter->setItem(r, c, item);
        }
    }
    gitter->setCurrentCell(1, 1);
}

// The bare floor: the same kinds of control at the same places, nothing more.
int nacktesfenster(QApplication& app)
{
    QWidget fenster;
    fenster.setWindowTitle("Kostometer Boden nackt");
    fenster.setFixedSize(489, 408);
    auto* dauer = new QLineEdit("00:00", &fenster);
    dauer->setGeometry(12, 28, 113, 41);
    const char* const texte[] = {"Start", "Stop", "Protokoll", "Beenden"};
    for (int i = 0; i < 4; ++i)
        (new QPushButton(texte[i], &fenster))->setGeometry(132 + 88 * i, 8, 85, 41);
    auto* gitter = new QTableWidget(8, 9, &fenster);
    gitter->setGeometry(8, 132, 469, 151);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 9; ++c)
            gitter->setItem(r, c, new QTableWidgetItem(QStringLiteral("0.00")));
    kmark("controls");
    QTimer uhr;
    QObject::connect(&uhr, &QTimer::timeout, dauer, [dauer] { dauer->setText("00:00"); });
    uhr.start(600);
    Fensterbereit fensterbereit;
    fenster.show();
    kmark("show");
    return app.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    kmark("main");
    QApplication app(argc, argv);
    kmark("qapp");
    if (QCoreApplication::arguments().contains("--nackt"))
        return nacktesfenster(app);
    QApplication::setWindowIcon(QIcon(":/kostometer/icons/kostometer.svg"));
    QFont grundschrift("Liberation Sans");
    grundschrift.setStyleHint(QFont::SansSerif);
    QApplication::setFont(grundschrift);

    QWidget fenster;
    fenster.setWindowTitle("Kostometer Boden");
    fenster.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    fenster.setFont(schrift(13, false));
    fenster.setFixedSize(489, 408);

    QWidget* w = &fenster;
    rahmen(w, {4, 4, 481, 297}, QFrame::Sunken);
    rahmen(w, {8, 8, 121, 121}, QFrame::Raised);
    beschriftung(w, QString::fromUtf8("Gesprächsdauer:"), {12, 12});

    auto* dauer = new QLineEdit("00:00", w);
    dauer->setGeometry(12, 28, 113, 41);
    dauer->setMaxLength(8);
    dauer->setFont(schrift(28, true));

    QFrame* panel = rahmen(w, {12, 72, 113, 25}, QFrame::Sunken);
    auto* anzeige = new QProgressBar(panel);
    anzeige->setGeometry(4, 4, 105, 17);
    anzeige->setRange(0, 1000);
    anzeige->setValue(0);
    anzeige->setTextVisible(false);
    anzeige->setStyleSheet("QProgressBar { border: none; background: lime; }"
                           "QProgressBar::chunk { background: red; }");

    beschriftung(w, "Kosten:", {12, 106});
    auto* kastenform = new QFrame(w);
    kastenform->setGeometry(64, 100, 61, 25);
    kastenform->setAutoFillBackground(true);
    kastenform->setStyleSheet("background: white; border: 1px solid black;");
    auto* kosten = new QLabel(w);
    kosten->setGeometry(40, 105, 80, 19);
    kosten->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kosten->setFont(schrift(16, true));
    kosten->setStyleSheet("color: black; background: transparent;");

    for (QToolButton* b : {knopf(w, {132, 8, 101, 73}, "St&art", "start", 32),
                           knopf(w, {236, 8, 101, 73}, "St&op", "stop", 32)})
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ankreuzfeld(w, "&Protokoll", {248, 81, 77, 17});
    knopf(w, {340, 8, 29, 41}, QString(), "protokoll", 22)->setAutoRaise(true);
    knopf(w, {372, 8, 109, 41}, "B&eenden", "beenden", 22)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    rahmen(w, {340, 52, 107, 41}, QFrame::Raised);
    auto* gruen = new QLabel(w);
    gruen->setGeometry(344, 56, 17, 17);
    gruen->setPixmap(symbol("lampe_gruen").pixmap(17, 17));
    auto* rot = new QLabel(w);
    rot->setGeometry(344, 56, 17, 17);
    rot->setPixmap(symbol("lampe_rot").pixmap(17, 17));
    rot->hide();
    auto* verbindung = new QLabel("Verbindung", w);
    verbindung->setGeometry(364, 56, 73, 16);
    verbindung->setAutoFillBackground(true);
    QPalette p = verbindung->palette();
    p.setColor(QPalette::WindowText, QColor(160, 160, 160));
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    verbindung->setPalette(p);
    ankreuzfeld(w, QString::fromUtf8("ü&berwachen"), {346, 72, 97, 17});
    knopf(w, {448, 51, 33, 42}, QString(), "modem", 16)->hide();

    auto* liste = new QComboBox(w);
    liste->setGeometry(132, 100, 257, 24);
    knopf(w, {372, 100, 23, 24}, QString(), "waehlen", 16)->hide();
    const char* const bilder[] = {"auswahlweg", "bearbeiten", "neu", "loeschen"};
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = knopf(w, {394 + 22 * i, 100, 23, 24}, QString(), bilder[i], 16);
        b->setAutoRaise(true);
        b->setEnabled(i == 2);
    }

    auto* schatten = new QFrame(w);
    schatten->setGeometry(148, 136, 65, 61);
    schatten->setAutoFillBackground(true);
    schatten->setStyleSheet("background: black;");

    auto* gitter = new QTableWidget(8, 9, w);
    gitter->setGeometry(8, 132, 469, 151);
    gitter->horizontalHeader()->hide();
    gitter->verticalHeader()->hide();
    gitter->setShowGrid(false);
    gitter->setFrameShape(QFrame::NoFrame);
    gitter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gitter->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gitter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gitter->setSelectionMode(QAbstractItemView::SingleSelection);
    gitterfuellen(gitter);
    schatten->setGeometry(gitter->geometry().translated(5, 5));

    // Idle, the timer writes the same text. With KOSTO_BODEN_UHR set it shows a running
    // clock instead: the elapsed seconds in the field and a moving bar, the least that
    // any window showing a running call must draw each second.
    QTimer uhr;
    uhr.setInterval(600);
    QElapsedTimer seit;
    seit.start();
    const bool laufend = qEnvironmentVariableIsSet("KOSTO_BODEN_UHR");
    QObject::connect(&uhr, &QTimer::timeout, dauer, [dauer, anzeige, &seit, laufend] {
        if (!laufend)
            return dauer->setText("00:00");
        const qint64 s = seit.elapsed() / 1000;
        dauer->setText(QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0')));
        anzeige->setValue(static_cast<int>(s % 20 * 50));
    });
    uhr.start();

    kmark("controls");
    if (QScreen* s = fenster.screen())
        fenster.move(s->availableGeometry().center() - fenster.rect().center());
    Fensterbereit fensterbereit;
    fenster.show();
    kmark("show");
    return app.exec();
}
