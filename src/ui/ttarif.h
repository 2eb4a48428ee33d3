// The main window: the meter with its comparison grid, the call control, the phone
// book list and its buttons, the settings, the log entry at Stop and the dial-out.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include "modem/traeger.h"
#include "tariff/nummertarif.h"
#include "phonebook/telefonbuch.h"
#include "app/kontext.h"
#include "util/kalender.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTableWidget;
class QTimer;
class QToolButton;
class THHint;
class Tmodemsetup;
class Tnedittarif;
class Tprotokolldialog;

// System menu commands of the start and stop entries.
constexpr int befehlstart = 4352;
// The system command handler ignores the low 4 bits, so both values keep them zero: 4352 is 0x1100
// and 4368 is 0x1110. A command of 4355 still means start, and a further command has to be another
// multiple of 16.
constexpr int befehlstopp = 4368;

class Ttarifform : public QWidget {
    Q_OBJECT
public:
    // The context is kept as a reference in kontext_, so it must outlive the form.
    explicit Ttarifform(Tkontext& kontext, QWidget* parent = nullptr);
    ~Ttarifform() override;

    // The other forms, created after this one at start-up.
    void setzeformulare(Tprotokolldialog* protokolldialog, Tnedittarif* nedittarif,
                        Tmodemsetup* modemsetup);

    // The system command handler; low 4 bits ignored. True when handled.
    bool systembefehl(int befehl);

    void anzeigeaktualisieren();
    double dauerlesen() const;
    void einstellungenlesen();
    bool einstellungenschreiben();
    void listefuellen();
    int listenindex(const std::string& text) const;  // Windows-1252 text
    std::string listentext() const;                  // Windows-1252; empty for no choice

    // Hands out the form's own book, not a copy: changes made through the reference reach the
    // form, and the reference is dead once the form is destroyed.
    Ttelefonbuch& telefonbuch() { return telefonbuch_; }
    // The const covers only the pointer; a caller can still start or stop the timer behind it.
    QTimer* zeitgeberuhr() const { return zeitgeber; }
    QTimer* freitimeruhr() const { return freitimer; }
    QMenu* kontextmenue() const { return kontextmenue_; }

    // The state of the call.
    bool laeuft = false;
    int32_t dauersekunden = 0;
    bool traeger = false;
    bool modemgespraech = false;
    double startzeit = 0;
    int32_t startsekunde = 0;
    Tagnummer starttag = 0;
    std::string kostentext;
    std::string altkosten;
    Tnummertarif eintragstarif{};
    int16_t freizeichenzaehler = 0;

public slots:
    // These names do not follow Qt's on_object_signal pattern, so connectSlotsByName does not link
    // them; they need an explicit connection or a direct call.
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
    void kickentryClick();
    void modemsetupaufrufClick();
    void dialupClick();
    void freitimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void steuerelementeanlegen();
    void systemmenueanlegen();
    void protokollschreiben();
    void fehlermelden(const std::filesystem::path& datei);
    // The column comes first here and in zellentext, the reverse of QTableWidget's own row, column
    // order: textsetzen(2, 5, ...) means column 2, row 5. Both indices are int, so the compiler
    // does not notice a swap.
    void textsetzen(int spalte, int zeile, const std::string& text);
    std::string zellentext(int spalte, int zeile) const;
    void lampesetzen(bool rot);

    // Members are built in the order written and destroyed in reverse: the context reference is
    // bound before the phone book and the watcher exist, and waechter_ is destroyed before
    // telefonbuch_.
    Tkontext& kontext_;
    Ttelefonbuch telefonbuch_;
    std::unique_ptr<Ttraegerwaechter> waechter_;
    // These three stay null until setzeformulare is called, because the other forms are created
    // after this one. Code that can run earlier has to check them first.
    Tprotokolldialog* protokolldialog_ = nullptr;
    Tnedittarif* nedittarif_ = nullptr;
    Tmodemsetup* modemsetup_ = nullptr;
    bool gezeigt_ = false;

    // Controls, named as their objectName.
    QFrame* frame3d = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* dauer = nullptr;
    QFrame* Panel1 = nullptr;
    QProgressBar* verbleibend = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Shape1 = nullptr;
    QLabel* kostenfeld = nullptr;
    QToolButton* Start = nullptr;
    QToolButton* Ende = nullptr;
    QCheckBox* protokoll = nullptr;
    QToolButton* protokollview = nullptr;
    QToolButton* Beenden = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* modemgreen = nullptr;
    QLabel* modemred = nullptr;
    QLabel* modemonlinelabel = nullptr;
    QCheckBox* modemueberwachung = nullptr;
    QToolButton* modemsetupaufruf = nullptr;
    QComboBox* Telefonnummer = nullptr;
    QToolButton* dialup = nullptr;
    QToolButton* kickentry = nullptr;
    QToolButton* editnummer = nullptr;
    QToolButton* addnummer = nullptr;
    QToolButton* loeschnummer = nullptr;
    QFrame* blackframe = nullptr;
    QTableWidget* tarife = nullptr;
    QTimer* zeitgeber = nullptr;
    QTimer* freitimer = nullptr;
    THHint* HHint1 = nullptr;
    QMenu* kontextmenue_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
};
