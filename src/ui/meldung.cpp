/*
 * Builds the message boxes: two run their own event loop and hold the caller until they close, the
 * others live on the heap and return at once.
 */
#include "ui/meldung.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

void selbstschliessendmelden(QWidget* eltern, const QString& text, int ms)
{
    QMessageBox box(QMessageBox::Critical, "Kostometer", text, QMessageBox::Ok, eltern);
    box.setObjectName("selbstschliessend");
    // The box is the timer's context, so a box closed earlier takes the pending call with it and
    // the reference to the local is not used after its end.
    QTimer::singleShot(ms, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
}

QMessageBox* hinweisbox(QWidget* eltern, QMessageBox::Icon art, const QString& titel, const QString& text,
                        const char* name)
{
    auto* box = new QMessageBox(art, titel, text, QMessageBox::Ok, eltern);
    box->setObjectName(name);
    // Closing deletes the box, so a pointer the caller keeps must not be used after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    return box;
}

void gespeichertmelden(QWidget* eltern, const QString& titel, const QString& text)
{
    QMessageBox* box = hinweisbox(eltern, QMessageBox::Information, titel, text, "gespeichert");
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

bool loeschenbestaetigen(QWidget* eltern, const QString& titel, const QString& text)
{
    QMessageBox frage(QMessageBox::Question, titel, text, QMessageBox::Yes | QMessageBox::No, eltern);
    frage.button(QMessageBox::Yes)->setText(QString::fromUtf8("&Löschen"));
    frage.button(QMessageBox::No)->setText("&Abbrechen");
    frage.setDefaultButton(QMessageBox::No);
    frage.setEscapeButton(QMessageBox::No);
    return frage.exec() == QMessageBox::Yes;
}
