// The modem settings dialog: port, way of dialling and the modem's command texts.
#pragma once
#include <QDialog>

#include <string>
#include <vector>

#include "modem/quellen.h"
#include "settings/einstellungen.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class Tgespraechserkennung;

// Its values live in its controls; the settings hand them in and take them out as a record.
// exec() gives QDialog::Accepted for "&OK" and QDialog::Rejected for "&Abbrechen", Escape
// and the close box, which bring back what the dialog showed when it opened.
class Tmodemsetup : public QDialog {
    Q_OBJECT

public:
    explicit Tmodemsetup(QWidget* parent = nullptr);

    // "ATDT" and "ATDP" (exact case) check their radio, any other text is the own prefix;
    // a port outside 0..4 checks no item.
    void setzwerte(const Tmodemwerte& werte);
    // The own prefix cut to 20 characters; no checked port gives 0.
    Tmodemwerte werte() const;
    // The serial devices and network interfaces offered besides Com 1 to Com 4 (the
    // ports ttyS0 to ttyS3 are those four); the choice shown stays, also when its
    // device is not there now.
    void setzquellen(const std::vector<Tseriellgeraet>& geraete, const std::vector<std::string>& schnittstellen);
    // What the dialog says under its controls: that ModemManager runs on the system bus
    // (and how to keep it off the port), and, while the kernel's list is chosen, that this
    // way needs root (the watch then asks the driver).
    void setzhinweise(bool modemmanager, bool kernellisteverweigert);
    QString hinweistext() const;

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The dialog's parts, made by the constructor in this order.
    void anschlussanlegen();
    void befehleanlegen();
    void geraetanlegen();
    void knoepfeanlegen();

    QGroupBox* modeman;
    QCheckBox* checkonlywinports;
    QGroupBox* wahlverfahren;
    QRadioButton* wahlverfahren_ton;
    QRadioButton* wahlverfahren_puls;
    QRadioButton* wahlverfahren_anders;
    QLineEdit* wahlprefix;
    QLineEdit* dialinit;
    QLineEdit* hangup;
    QLineEdit* numberintro;
    QLineEdit* numberextro;
    QCheckBox* wahlwiederholung;
    QSpinBox* wahldelay;
    QComboBox* geraetwahl;  // another serial device; its data is the path stored
    QComboBox* netzwahl;    // a network interface, typed or chosen
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    Tgespraechserkennung* erkennung;  // "Gespräche erkennen über", below the modem's settings
    QLabel* modemhinweis;  // the notes of setzhinweise; hidden when there are none
    bool modemmanager_ = false;
    bool kernellisteverweigert_ = false;
    void hinweisezeigen();

    // What the controls showed when the dialog opened, for "Abbrechen": the texts as they
    // stand, so a prefix longer than the stored 20 characters comes back whole.
    struct Stand {
        int modeman = 0;
        bool onlywinports = true;
        int wahlverfahren = 0;
        QString wahlprefix, dialinit, hangup, numberintro, numberextro;
        bool wahlwiederholung = false;
        int wahldelay = 30;
        QString geraet, netz;
    };
    Stand stand() const;
    void setzstand(const Stand& s);
    void geraetsetzen(const QString& pfad);

    QButtonGroup* modemangruppe;
    QButtonGroup* wahlgruppe;
    QLabel* sekunden;
    Stand beimoeffnen;
};
