// The number editor: one phone book entry's number, remark and ten tariff rows.
#pragma once
#include <QDialog>
#include "phonebook/telefonbuch.h"

class QLabel;
class QLineEdit;
class QShowEvent;
class QToolButton;

class Tnedittarif : public QDialog {
    Q_OBJECT
public:
    explicit Tnedittarif(QWidget* parent = nullptr);

    // The controls of the rows are found by their "Tag" (10 x row + column) alone.
    void eintragzeigen(const Tbucheintrag& eintrag);
    void eintraglesen(Tbucheintrag& eintrag) const;

    // Client area: 421 wide, as drawn; the window was 139 high compact and 435 full,
    // which leaves these client heights below the caption.
    static constexpr int breite = 421;
    // Ends just below the preset group and mehrdaten, above the first bevel.
    static constexpr int kompakthoehe = 112;
    // Uncovers both bevels with all ten rows.
    static constexpr int vollhoehe = 409;

public slots:
    void mehrdatenClick();
    void SpeedButton1Click();  // closes with 1: save
    void SpeedButton2Click();  // closes with 2: discard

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

    // Escape and the window's close button discard, like SpeedButton2.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;  // FormShow

private:
    void FormShow();
    void vorgabeuebernehmen(int nummer);
    int neueoberkante(int oben, int abzug) const;

    QLineEdit* etelefonnummer = nullptr;
    QLineEdit* ebemerkung = nullptr;
    QToolButton* mehrdaten = nullptr;
    QLabel* infolabel = nullptr;
    bool gezeigt = false;
};

// Empties every QLineEdit among the form's direct children; check boxes keep their state.
void felderleeren(QWidget* form);
