// The modem settings dialog: port, way of dialling and the modem's command texts.
#pragma once
#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;

// Its values live in its controls; the main window's settings read and write them there.
class Tmodemsetup : public QDialog {
    Q_OBJECT

public:
    explicit Tmodemsetup(QWidget* parent = nullptr);

    // Item of modeman: 0 "keins", 1 to 4 COM1 to COM4, -1 when none is checked.
    int modemanindex() const;
    // An index outside 0..4 checks no item.
    void setzmodemanindex(int index);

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
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the controls showed when the dialog opened, for "Abbruch".
    struct Stand {
        int modeman = 0;
        bool onlywinports = true;
        int wahlverfahren = 0;
        QString wahlprefix, dialinit, hangup, numberintro, numberextro;
        bool wahlwiederholung = false;
        int wahldelay = 30;
    };
    Stand stand() const;
    void setzstand(const Stand& s);

    QButtonGroup* modemangruppe;
    QButtonGroup* wahlgruppe;
    QLabel* sekunden;
    Stand beimoeffnen;
};
