// The number editor: one phone book entry's number, remark and ten tariff rows.
#pragma once
#include <QDialog>
#include "phonebook/telefonbuch.h"

class QLabel;
class QLineEdit;
class QShowEvent;
class QPushButton;
class QValidator;

// exec() gives QDialog::Accepted when closed with the save button (the default button, so
// also Enter) and QDialog::Rejected when discarded: the discard button, Escape or the close
// box. Saving is refused while a row's field holds a text it cannot read; that field is
// marked and gets the focus.
class Tnedittarif : public QDialog {
    Q_OBJECT
public:
    explicit Tnedittarif(QWidget* parent = nullptr);
    // The caption when an entry is edited; a new one is "Neuer Eintrag".
    static constexpr const char* titel = "Telefonnummer einstellen";

    // Gives every edit its text from the entry, empty where it has none; the rows' controls
    // are found by their "Tag" (10 x row + column) alone.
    void eintragzeigen(const Tbucheintrag& eintrag);
    // The basis with what the dialog shows written into it; its other bytes stay.
    Tbucheintrag eintraglesen(const Tbucheintrag& basis) const;

    // Client area: 421 wide, as drawn; the window was 139 high compact and 435 full,
    // which leaves these client heights below the caption.
    static constexpr int breite = 421;
    // Ends just below the preset group and mehrdaten, above the first bevel.
    static constexpr int kompakthoehe = 112;
    // Uncovers both bevels with all ten rows and the F/W line below them.
    static constexpr int vollhoehe = 433;

public slots:
    void mehrdatenClick();
    void speichernClick();
    void verwerfenClick();

    void tcityClick();
    void tr50Click();
    void tr200Click();
    void trfernClick();
    void t019015Click();
    void t0130Click();
    void teuro1Click();
    void teuro2Click();
    void t019046Click();
    void t019079Click();
    void t01908Click();
    void twelt1Click();
    void twelt2Click();
    void twelt3Click();
    void twelt4Click();

protected:
    void showEvent(QShowEvent* event) override;  // FormShow

private:
    // The dialog's parts, made by the constructor in this order.
    void kopfanlegen();
    void standardzeilenanlegen();
    void zeitzeilenanlegen();
    void kompakttastenanlegen();
    void FormShow();
    // Empties every edit among the direct children; check boxes keep their state.
    void felderleeren();
    void vorgabeuebernehmen(int nummer);
    int neueoberkante(int oben, int abzug) const;
    // An edit of a row, with the validator of its column.
    void zeilenfeld(int zeile, int spalte, const QRect& ort);

    QLineEdit* etelefonnummer = nullptr;
    QLineEdit* ebemerkung = nullptr;
    QPushButton* mehrdaten = nullptr;
    QValidator* uhrzeitpruefer = nullptr;
    QValidator* betragpruefer = nullptr;
    QLabel* infolabel = nullptr;
    bool gezeigt = false;
};
