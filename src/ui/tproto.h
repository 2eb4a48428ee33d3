// The log viewer: picks a month file, shows its lines in columns and prints them.
#pragma once
#include "app/kontext.h"
#include <QDialog>
#include <QString>
#include <filesystem>

class QComboBox;
class QFrame;
class QPushButton;
class TTabListBox;

class Tprotokolldialog : public QDialog {
    Q_OBJECT

public:
    explicit Tprotokolldialog(Tkontext& kontext, QWidget* parent = nullptr);

public slots:
    void FormShow();
    void FormHide();
    // Reads the file from disk at each call, so choosing the same month again also picks up calls
    // added since.
    void protokolleChange();
    void druckmonatClick();

protected:
    void showEvent(QShowEvent* ereignis) override;
    void hideEvent(QHideEvent* ereignis) override;

private:
    void fehlermelden(const QString& text);

    // Held by reference and used until the dialog goes, so the context must outlive it.
    Tkontext& kontext_;
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Shape1;
    QComboBox* protokolle;
    TTabListBox* protokollliste;
    QPushButton* druckmonat;
    QPushButton* OKBtn;
};
