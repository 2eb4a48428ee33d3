// The main window's context menu, its tray and the messages of the application.
#include "ui/tarifform.h"

#include <QMouseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>

#include "platform/mitteilung.h"
#include "ui/traywaechter.h"
#include "ui/wochenkarte.h"
#include "ui/tarifformteile.h"

using namespace tarifformteil;

// Start and stop, in both menus.
void Ttarifform::startstoppeintraege(QMenu* m)
{
    m->addSeparator();
    QAction* a = m->addAction(QString::fromUtf8("Gespräch st&arten"));
    a->setData(befehlstart);
    QAction* o = m->addAction(QString::fromUtf8("Gespräch st&oppen"));
    o->setData(befehlstopp);
    o->setEnabled(anwendung_.stand().stoppbar);
    stoppaktionen_.push_back(o);
    connect(a, &QAction::triggered, this, [this] { systembefehl(befehlstart); });
    connect(o, &QAction::triggered, this, [this] { systembefehl(befehlstopp); });
}

void Ttarifform::wahlaktionanlegen(QMenu* m)
{
    // "n": the "a" is taken by "Gespräch st&arten" in both menus.
    QAction* a = m->addAction(QString::fromUtf8("A&nwählen"));
    a->setObjectName("anwaehlen");
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, &Ttarifform::dialupClick);
    wahlaktionen_.push_back(a);
}

// The unit sound, in both menus; the two entries show one setting.
void Ttarifform::tonaktionanlegen(QMenu* m)
{
    QAction* a = m->addAction("&Ton");
    a->setObjectName("ton");
    a->setCheckable(true);
    a->setChecked(anwendung_.einstellungen().ton);
    connect(a, &QAction::toggled, this, [this](bool an) {
        anwendung_.tonsetzen(an);
        for (QAction* andere : tonaktionen_)
            if (andere->isChecked() != an)
                andere->setChecked(an);
    });
    tonaktionen_.push_back(a);
}

void Ttarifform::systemmenueanlegen()
{
    // The window's context menu and the tray icon stand in for the system menus.
    kontextmenue_->addAction("&Minimieren", this, &QWidget::showMinimized);
    kontextmenue_->addAction(QString::fromUtf8("S&chließen"), this, &QWidget::close);
    startstoppeintraege(kontextmenue_);
    wahlaktionanlegen(kontextmenue_);
    kontextmenue_->addSeparator();
    kontextmenue_->addAction("Mo&dem einstellen...", this, &Ttarifform::modemsetupaufrufClick);
    kontextmenue_->addAction("Monats&grenze...", this, &Ttarifform::monatsgrenzeClick);
    QAction* anbieteraktion = kontextmenue_->addAction("Anb&ieter...", this, &Ttarifform::anbieterfensterClick);
    anbieteraktion->setObjectName("anbieterfenster");
    // The week map of what a call costs when, also on Alt+I ("billig").
    QAction* wochenkarte = kontextmenue_->addAction(QString::fromUtf8("&Wann ist es billig?..."), this, [this] {
        // The map observes the application; its duration is its own, kept from the run before.
        wochenkarteoeffnen(this, anwendung_, &speicherorte_);
    });
    wochenkarte->setObjectName("wochenkarte");
    wochenkarte->setShortcut(QKeySequence(Qt::ALT | Qt::Key_I));
    addAction(wochenkarte);
    tonaktionanlegen(kontextmenue_);
    traymeldungaktion_ = kontextmenue_->addAction(QString::fromUtf8("Meldung am Gesprächs&ende"));
    traymeldungaktion_->setObjectName("traymeldung");
    traymeldungaktion_->setCheckable(true);
    traymeldungaktion_->setChecked(anwendung_.einstellungen().traymeldung);
    connect(traymeldungaktion_, &QAction::toggled, this, [this](bool an) { anwendung_.traymeldungsetzen(an); });
    traymenueanlegen();
}

void Ttarifform::traymenueanlegen()
{
    auto* menue = new QMenu(this);
    menue->setObjectName("traymenue");
    menue->addAction("&Wiederherstellen", this, [this] { showNormal(); activateWindow(); });
    startstoppeintraege(menue);
    wahlaktionanlegen(menue);
    menue->addSeparator();
    tonaktionanlegen(menue);
    menue->addAction("B&eenden", this, &Ttarifform::BeendenClick);
    // The icon comes when the desktop's tray does, also one that starts after the meter.
    auto* traywaechter = new Ttraywaechter(this, kontext_.trayverfuegbar);
    connect(traywaechter, &Ttraywaechter::da, this, [this, menue] {
        traylaeuft_ = anwendung_.stand().laeuft;
        tray_ = new QSystemTrayIcon(symbol(traylaeuft_ ? "kostometer-laeuft" : "kostometer"), this);
        tray_->setObjectName("tray");
        tray_->setContextMenu(menue);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::Trigger)
                isMinimized() ? showNormal() : showMinimized();
        });
        tray_->setToolTip(QString::fromStdString(anwendung_.stand().traytipp));
        tray_->show();
    });
    traywaechter->starten();
}

void Ttarifform::contextMenuEvent(QContextMenuEvent* event)
{
    kontextmenue_->popup(event->globalPos());
    // Opened by a key, the menu stands on its first entry, which a screen reader then reads.
    if (event->reason() == QContextMenuEvent::Keyboard)
        for (QAction* a : kontextmenue_->actions())
            if (!a->isSeparator() && a->isEnabled() && a->isVisible()) {
                kontextmenue_->setActiveAction(a);
                break;
            }
}

bool Ttarifform::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == tarife->viewport()) {
        switch (ereignis->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Only the left button chooses; the others are left to the context menu.
            if (static_cast<QMouseEvent*>(ereignis)->button() != Qt::LeftButton)
                return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

bool Ttarifform::systembefehl(int befehl)
{
    switch (befehl & ~0xF) {
    case befehlstart:
        StartClick();
        return true;
    case befehlstopp:
        EndeClick();
        return true;
    default:
        return false;
    }
}

void Ttarifform::meldungenzeigen()
{
    // Without a tray the end of a call and the limit go to the desktop's notifications, in
    // one notification when they come together.
    QString mitteilungstitel;
    QStringList mitteilung;
    // The tray's message, else a part of the notification: the end of a call first, under
    // the title of what else came with it.
    const auto weitergeben = [&](const QString& text, QSystemTrayIcon::MessageIcon symbol, int ms, const char* titel,
                                 bool vorn) {
        if (trayda()) {
            tray_->showMessage("Kostometer", text, symbol, ms);
            return;
        }
        if (!vorn || mitteilungstitel.isEmpty())
            mitteilungstitel = QString::fromUtf8(titel);
        vorn ? mitteilung.prepend(text) : mitteilung.append(text);
    };
    for (Tmeldung& m : anwendung_.meldungenabholen()) {
        const QString text = QString::fromStdString(m.text);
        switch (m.art) {
        case Tmeldung::Art::ton:
            kontext_.tonspielen(m.text);
            break;
        case Tmeldung::Art::gespraechsende:
            letztetraymeldung_ = text;
            weitergeben(text, QSystemTrayIcon::Information, 8000, "Gespräch beendet", true);
            break;
        case Tmeldung::Art::neustart:
            letztetraymeldung_ = text;
            weitergeben(text, QSystemTrayIcon::Warning, 5000, "Gespräch neu gestartet", false);
            break;
        case Tmeldung::Art::grenze:
            letztegrenzmeldung_ = text;
            weitergeben(text, QSystemTrayIcon::Warning, 10000, "Monatsgrenze überschritten", false);
            if (!imbeenden_)
                QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(this, "Kostometer", text); });
            break;
        case Tmeldung::Art::modem:
            wahlmelden(text, "Modem");
            break;
        case Tmeldung::Art::schreibfehler:
            // Told only once the action has completed, so a call never keeps running.
            QTimer::singleShot(0, this, [this, text] { QMessageBox::critical(this, "Kostometer", text); });
            break;
        case Tmeldung::Art::quelle:
            quellenmeldungzeigen(text);
            if (trayda() || kontext_.mitteilung)
                weitergeben(text, QSystemTrayIcon::Warning, 10000, "Gespräche erkennen", false);
            break;
        }
    }
    if (!mitteilung.isEmpty())
        mitteilen(mitteilungstitel, mitteilung.join('\n'));
}

bool Ttarifform::trayda() const
{
    return tray_ && tray_->isVisible();
}

void Ttarifform::mitteilen(const QString& titel, const QString& text)
{
    // A desktop with neither tray nor notifications has no place for it: the message
    // boxes and the status line still tell what needs the user.
    if (!trayda() && kontext_.mitteilung)
        static_cast<void>(kontext_.mitteilung->zeigen(titel, text));
}
