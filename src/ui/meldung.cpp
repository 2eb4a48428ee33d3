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
