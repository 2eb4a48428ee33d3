// The window's watch following a serial device or a network interface instead of a
// COM port: the choice in the modem dialog, its key in WIN.INI, and the device it then
// follows (the calls of a device or an interface are the application's rule, tested
// below the windows).
#include "seriellattrappe.h"
#include "meterfixture.h"

namespace {

const std::string usbmodem = "/dev/serial/by-id/usb-Acme_Modem_56k_0042-if00-port0";

class Quellen : public Meterfixture {
protected:
    void SetUp() override
    {
        Meterfixture::SetUp();
        kontext.quellen = &quellen;
        quellen.liste = {{"/dev/ttyS0", "/dev/ttyS0", ""},
                         {usbmodem, "/dev/ttyUSB0", "usb-Acme_Modem_56k_0042-if00-port0"},
                         {"/dev/ttyACM0", "/dev/ttyACM0", ""}};
        quellen.netzliste = {"eth0", "wwan0"};
    }
    long protokollzeilen() const
    {
        const auto inhalt = dateiinhalt(monatsdatei());
        return inhalt ? std::count(inhalt->begin(), inhalt->end(), '\n') : 0;
    }
    Tstellquellen quellen;
};

TEST_F(Quellen, TheDialogOffersTheDevicesAndStoresTheChoice)
{
    starten();
    QStringList angeboten;
    spaetermodal([&](QWidget* w) {
        auto* d = qobject_cast<Tmodemsetup*>(w);
        if (!d)
            return falschermodaler(w);
        auto* geraet = d->findChild<QComboBox*>("geraetwahl");
        auto* netz = d->findChild<QComboBox*>("netzwahl");
        if (!geraet || !netz) {
            ADD_FAILURE() << "no device or network choice";
            return d->reject();
        }
        for (int i = 0; i < geraet->count(); ++i)
            angeboten << geraet->itemText(i);
        for (int i = 0; i < netz->count(); ++i)
            angeboten << netz->itemText(i);
        geraet->setCurrentIndex(geraet->findData(QString::fromStdString(usbmodem)));
        d->accept();
    });
    form->modemsetupaufrufClick();
    EXPECT_EQ(angeboten, (QStringList{QString::fromUtf8("kein weiteres Gerät"),
                                      QString::fromUtf8("ttyUSB0 – usb-Acme_Modem_56k_0042-if00-port0"),
                                      "ttyACM0", "eth0", "wwan0"}))
        << "ttyS0 is Com 1 already";
    EXPECT_EQ(form->einstellungen().modem.geraet, usbmodem);
    c<QCheckBox>("modemueberwachung")->setChecked(true);
    c<QCheckBox>("protokoll")->setChecked(true);
    quellen.dcd[usbmodem] = true;
    ticken(1);
    EXPECT_TRUE(modemgespraech());
    quellen.dcd[usbmodem] = false;
    ticken(5);
    EXPECT_FALSE(laeuft());
    EXPECT_EQ(protokollzeilen(), 2);
    form->BeendenClick();
    EXPECT_NE(dateiinhalt(pfad("WIN.INI"))->find("Modemgeraet=" + usbmodem + "\r\n"), std::string::npos);

    // The next run finds the stored device, also while it is unplugged, and an interface
    // typed in; Abbrechen brings back what the dialog showed.
    form.reset();
    quellen.liste.erase(quellen.liste.begin() + 1);
    starten();
    std::string gezeigt;
    spaetermodal([&](QWidget* w) {
        auto* d = qobject_cast<Tmodemsetup*>(w);
        if (!d)
            return falschermodaler(w);
        auto* geraet = d->findChild<QComboBox*>("geraetwahl");
        gezeigt = geraet->currentText().toStdString();
        geraet->setCurrentIndex(0);
        d->findChild<QComboBox*>("netzwahl")->setEditText("ppp0");
        d->reject();
    });
    form->modemsetupaufrufClick();
    EXPECT_EQ(gezeigt, usbmodem + " (nicht angeschlossen)");
    EXPECT_EQ(form->einstellungen().modem.geraet, usbmodem) << "Abbrechen keeps the choice";
    EXPECT_EQ(form->einstellungen().modem.netzschnittstelle, "");
    spaetermodal([&](QWidget* w) {
        auto* d = qobject_cast<Tmodemsetup*>(w);
        if (!d)
            return falschermodaler(w);
        d->findChild<QComboBox*>("netzwahl")->setEditText("ppp0");
        d->accept();
    });
    form->modemsetupaufrufClick();
    EXPECT_EQ(form->einstellungen().modem.netzschnittstelle, "ppp0");
    EXPECT_EQ(form->einstellungen().modem.geraet, usbmodem);
}

}  // namespace
