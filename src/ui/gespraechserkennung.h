// "Gespräche erkennen über" in the modem dialog: the carrier watch, the softphone baresip
// with its control address, ModemManager and oFono, one or several, and whether calls that
// come in count too.
#pragma once
#include <QGroupBox>

#include "settings/einstellungen.h"

class QCheckBox;
class QLineEdit;

class Tgespraechserkennung : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int hoehe = 86;
    explicit Tgespraechserkennung(QWidget* parent = nullptr);

    void setzwerte(const Tmodemwerte& werte);
    // The choice into werte; nothing ticked is the carrier watch.
    void werteholen(Tmodemwerte& werte) const;
    // Whether the choice can be taken, asked when the dialog's OK is pressed: the softphone's
    // address must be one; another machine's is taken only when the user confirms it,
    // since its control socket asks for no password.
    bool pruefen(QWidget* fenster);
    // What it shows when the dialog opens, and back to that at "Abbruch".
    void merken();
    void zurueck();

    QCheckBox* traeger = nullptr;
    QCheckBox* baresip = nullptr;
    QLineEdit* softphone = nullptr;
    QCheckBox* modemmanager = nullptr;
    QCheckBox* ofono = nullptr;
    QCheckBox* eingehend = nullptr;

private:
    Tmodemwerte gemerkt_;
};
