#include "ui/meldung.h"

#include <QMessageBox>
#include <QTimer>

void selbstschliessendmelden(QWidget* eltern, const QString& text, int ms)
{
    QMessageBox box(QMessageBox::Critical, "Kostometer", text, QMessageBox::Ok, eltern);
    box.setObjectName("selbstschliessend");
    QTimer::singleShot(ms, &box, [&box] { box.done(QMessageBox::Ok); });
    box.exec();
}

void gespeichertmelden(QWidget* eltern, const QString& titel, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, titel, text, QMessageBox::Ok, eltern);
    box->setObjectName("gespeichert");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setModal(false);
    box->show();
}
