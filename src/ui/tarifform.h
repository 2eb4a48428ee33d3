// The main window: it shows the call session (elapsed time, cost, gauge, the comparison
// grid) and the phone book list, and passes on what the user does: Start, Stop, the
// choice of a grid cell or an entry, the phone book actions, Beenden.
//
// One class, its sections in files of their own: tarifform.cpp (making, showing, the
// actions, the end), tarifformanlage.cpp (the controls and their keys), tarifformmalen.cpp
// (painting the display record, the grid), tarifformmenue.cpp (context menu, tray,
// messages), tarifformbuch.cpp (phone book list, provider), tarifformwahl.cpp (modem, dial-out).
#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "anwendung/anwendung.h"
#include "platform/kontext.h"
#include "ui/speicherort.h"

class QAction;
class QCheckBox;
class QMessageBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSystemTrayIcon;
class QTableWidget;
class QTimer;
class QToolButton;
class THHint;
class Tanbieterfenster;
class Tanrufquellen;
class Tmodemsetup;
class Tnedittarif;
class Tprotokolldialog;
class Twahlsteuerung;

// System menu commands of the start and stop entries; their low 4 bits are ignored.
constexpr int befehlstart = 4352;
constexpr int befehlstopp = 4368;
// The timer of the call.
constexpr int zeitgeberintervall = 600;  // ms
// The window's client size as laid out; its height follows the grid.
constexpr int fensterbreite = 489;
constexpr int fensterhoehe = 408;

// The application's services and files as the platform provides them.
Tanwendungsdienste anwendungsdienste(const Tkontext& kontext);

class Ttarifform : public QWidget {
    Q_OBJECT
public:
    // The window shows the application and passes on what the user does; the application
    // outlives it.
    Ttarifform(Tkontext& kontext, Tanwendung& anwendung, QWidget* parent = nullptr);
    ~Ttarifform() override;

    // The system command handler; low 4 bits ignored. True when handled.
    bool systembefehl(int befehl);
    // The text of the tray message at a call's end; empty when none is shown.
    const QString& letztetraymeldung() const { return letztetraymeldung_; }

    // The application behind the window, and what tests and benchmarks ask of it.
    Tanwendung& anwendung() { return anwendung_; }
    void anzeigeaktualisieren();
    // The list made anew from the phone book (after it was changed from outside).
    void listefuellen();
    // List item of the entry at a phone book position, -1 when none; the first item
    // showing a text, -1 when none.
    int listenindex(int position) const;
    int listenindex(const std::string& text) const;
    // Position of the chosen entry, 0 for none.
    int gewaehlteposition() const { return anwendung_.stand().eintrag; }
    std::string listentext() const;  // empty for no choice

    const Tgespraech& gespraech() const { return anwendung_.gespraech(); }
    const Teinstellungen& einstellungen() const { return anwendung_.einstellungen(); }
    Ttelefonbuch& telefonbuch() { return anwendung_.telefonbuch(); }
    QTimer* zeitgeberuhr() const { return zeitgeber; }
    QTimer* freitimeruhr() const;
    Twahlsteuerung* wahlsteuerung() const { return wahl_; }
    QMenu* kontextmenue() const { return kontextmenue_; }
    const QString& letztegrenzmeldung() const { return letztegrenzmeldung_; }
    // The last message of a softphone or modem service that cannot be reached; the count
    // of such messages since the start.
    const QString& letztequellenmeldung() const { return letztequellenmeldung_; }
    int quellenmeldungen() const { return quellenmeldungen_; }
    // The softphone and the modem services (first instance only; null in another).
    Tanrufquellen* anrufquellen() const { return anrufquellen_; }
    QLabel* statuszeilefeld() const { return statuszeile; }
    // The dialogs, made when first needed.
    Tprotokolldialog* protokolldialog();
    Tnedittarif* nedittarif();
    Tmodemsetup* modemsetup();
    Tanbieterfenster* anbieterfenster();

    // Ends the run as Beenden does: the settings and the phone book written, each on its
    // own, a running call stopped and logged. fragen: after a failed write the user may
    // keep the window (and the call). unbeaufsichtigt (a signal, the session's end): the
    // failures go to stderr and at most into a message that closes by itself. True when
    // the run has ended.
    bool beenden(bool fragen, bool unbeaufsichtigt = false);

public slots:
    void FormShow();
    void StartClick();
    void EndeClick();
    void zeitgeberTimer();
    void dauerChange();
    void tarifeClick();
    void protokollviewClick();
    void BeendenClick();
    void TelefonnummerChange();
    void TelefonnummerClick();
    void addnummerClick();
    void editnummerClick();
    void loeschnummerClick();
    void auswahlwegClick();
    void modemsetupaufrufClick();
    void monatsgrenzeClick();
    void dialupClick();
    void freitimerTimer();
    void anbieterChange();
    void anbieterfensterClick();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The controls, in the parts of the window from top left to bottom right.
    void steuerelementeanlegen();
    void dauerteilanlegen();
    void knoepfeanlegen();
    void modemteilanlegen();
    void buchteilanlegen();
    void gitteranlegen();
    void tastaturbedienung();
    // The context menu and the tray's menu, with the entries both have.
    void systemmenueanlegen();
    void traymenueanlegen();
    void startstoppeintraege(QMenu* menue);
    void wahlaktionanlegen(QMenu* menue);
    void tonaktionanlegen(QMenu* menue);
    // Paints the application's display record and tells its messages; after every action.
    void malen();
    void knoepfezeigen(const Tanzeigestand& st);
    void schalterzeigen();
    void meldungenzeigen();
    void fehlermelden(const std::filesystem::path& datei, const std::string& grund);
    void lampesetzen(bool rot);
    void gitterzeigen(const Tanzeige& anzeige);
    void listezeigen();
    void anbieterzeigen();
    // Asks the zone of the entry a provider needs it for, once the action has completed.
    void zonefragen();
    void minimiertmelden();
    // The dial-out's button and menu entries as it stands; a dial-out that ended by itself told.
    void dialupzeigen();
    // The dial-out's message and the watch's notes: one box at a time, without modality,
    // replaced by the newest; title "Anwählen" or "Modem".
    void wahlmelden(const QString& meldung, const QString& titel = QString::fromUtf8("Anw\u00e4hlen"));
    // The sources of calls started and stopped as the settings and the watch now say.
    void quelleneinstellen();
    // Counts and writes to stderr a source's message; the box where neither tray nor
    // notifications take it.
    void quellenmeldungzeigen(const QString& text);
    // Where the desktop shows no tray, a message goes to its notifications instead.
    bool trayda() const;
    void mitteilen(const QString& titel, const QString& text);

    Tkontext& kontext_;
    Tanwendung& anwendung_;
    Tbeobachtung beobachtung_;
    bool imaufbau_ = false;  // FormShow under way: painted at its end
    Tspeicherorte speicherorte_;  // where the save dialogs start, kept in the settings
    QString letztetraymeldung_;
    QString letztegrenzmeldung_;
    QString letztequellenmeldung_;
    int quellenmeldungen_ = 0;
    QPointer<QMessageBox> quellenbox_;  // gone when the user closes it
    Tanrufquellen* anrufquellen_ = nullptr;
    QString modemhinweis_;
    std::string gezeigterquellentext_;
    QAction* traymeldungaktion_ = nullptr;
    Tprotokolldialog* protokolldialog_ = nullptr;
    Tnedittarif* nedittarif_ = nullptr;
    Tmodemsetup* modemsetup_ = nullptr;
    Tanbieterfenster* anbieterfenster_ = nullptr;
    uint64_t gezeigteanbieter_ = 0;
    bool anbietergefuellt_ = false;
    bool zonefragend_ = false;
    bool gezeigt_ = false;
    bool imbeenden_ = false;
    Twahlsteuerung* wahl_ = nullptr;
    std::unique_ptr<Twaehler> waehler_;    // the application's view of wahl_
    std::vector<QAction*> wahlaktionen_;  // "A&nwählen" in the context and tray menus
    QPointer<QMessageBox> wahlbox_;       // the dial-out's message while it shows
    // What was painted last, so only a changed cell is written and measured.
    std::array<std::array<std::string, gitterspalten>, gitterzeilen> gezeigt{};
    bool gittergemessen_ = false;
    uint64_t gezeigteliste_ = 0;
    std::string gezeigterdauertext_;
    std::string gezeigterkostentext_;
    std::string gezeigtertitel_;
    std::string gezeigtertraytipp_;
    std::pair<int, bool> gezeigtewahl_{-1, false};  // entry and call the dial button was shown for

    // Controls, named as their objectName.
    QFrame* frame3d = nullptr;
    QFrame* dauerrahmen = nullptr;
    QLabel* dauerlabel = nullptr;
    QLineEdit* dauer = nullptr;
    QFrame* zeigerrahmen = nullptr;
    QProgressBar* verbleibend = nullptr;
    QLabel* kostenlabel = nullptr;
    QFrame* kostengrund = nullptr;
    QLabel* kostenfeld = nullptr;
    QToolButton* Start = nullptr;
    QToolButton* Ende = nullptr;
    QCheckBox* protokoll = nullptr;
    QToolButton* protokollview = nullptr;
    QToolButton* Beenden = nullptr;
    QFrame* modemrahmen = nullptr;
    QLabel* modemgreen = nullptr;
    QLabel* modemred = nullptr;
    QLabel* modemonlinelabel = nullptr;
    QCheckBox* modemueberwachung = nullptr;
    QToolButton* modemsetupaufruf = nullptr;
    QComboBox* Telefonnummer = nullptr;
    QToolButton* dialup = nullptr;
    QToolButton* auswahlweg = nullptr;
    QToolButton* editnummer = nullptr;
    QToolButton* addnummer = nullptr;
    QToolButton* loeschnummer = nullptr;
    QLabel* anbieterlabel = nullptr;
    QComboBox* anbieter = nullptr;
    QToolButton* preislisten = nullptr;
    QFrame* blackframe = nullptr;
    QTableWidget* tarife = nullptr;
    QLabel* statuszeile = nullptr;
    QTimer* zeitgeber = nullptr;
    THHint* HHint1 = nullptr;
    QMenu* kontextmenue_ = nullptr;
    std::vector<QAction*> tonaktionen_;
    std::vector<QAction*> stoppaktionen_;  // "Gespräch st&oppen" in the context and tray menus
    QSystemTrayIcon* tray_ = nullptr;
    bool traylaeuft_ = false;              // the tray shows the icon of a running call
};
