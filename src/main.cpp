// Start-up: the four forms in their order, the main window shown, the message loop.
#include <QApplication>
#include <QFont>
#include <QIcon>

#include "calllog/qtdrucker.h"
#include "calllog/tproto.h"
#include "meter/ttarif.h"
#include "modem/tmodemsetup.h"
#include "modem/traeger.h"
#include "phonebook/nedtarif.h"
#include "platform/instanz.h"
#include "platform/kontext.h"
#include "platform/pfade.h"
#include "platform/ton.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("kostometer");
    QApplication::setDesktopFileName("kostometer");
    QApplication::setWindowIcon(QIcon(":/kostometer/icons/kostometer.svg"));
    // The windows were laid out in Arial; Liberation Sans has its metrics.
    QFont schrift("Liberation Sans");
    schrift.setStyleHint(QFont::SansSerif);
    QApplication::setFont(schrift);

    const Instanzsperre sperre(Instanzsperre::standarddatei());
    Systemuhr systemuhr;
    uhrsetzen(&systemuhr);
    Kontext kontext;
    kontext.uhr = &systemuhr;
    kontext.pfade = programmpfadeermitteln();
    // Sounds lie beside the program file in a build, or in the installed sound folder.
    Qtton ton(kontext.pfade.programmdatei.parent_path().string(), kontext.pfade.tonverzeichnis().string());
    kontext.ton = &ton;
    Linuxseriell seriell;
    kontext.seriell = &seriell;
    kontext.drucker = qtdruckerfabrik(kontext.pfade.programmverzeichnis);
    kontext.ersteinstanz = sperre.ersteinstanz();

    Ttarifform tarifform(kontext);
    Tprotokolldialog protokolldialog(kontext, &tarifform);
    Tnedittarif nedittarif(&tarifform);
    Tmodemsetup modemsetup(&tarifform);
    tarifform.setzeformulare(&protokolldialog, &nedittarif, &modemsetup);
    tarifform.show();
    const int ergebnis = app.exec();
    uhrsetzen(nullptr);
    return ergebnis;
}
