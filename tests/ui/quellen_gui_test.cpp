// The window's watch following a serial device or a network interface instead of a
// COM port: the choice in the modem dialog, its key in WIN.INI, and calls that the
// device's carrier or the interface's state start and stop.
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
    void profil(const std::string& schluessel)
    {
        dateischreiben(pfad("WIN.INI"), "[Fenwo Kostometer]\r\nProtokoll=1\r\n\xDC" "berwachung=1\r\n" + schluessel);
    }
    bool lamperot() const { return c<QLabel>("modemred")->isVisibleTo(form.get()); }
    long protokollzeilen() const
    {
        const auto inhalt = dateiinhalt(monatsdatei());
        return inhalt ? std::count(inhalt->begin(), inhalt->end(), '\n') : 0;
    }
    Tstellquellen quellen;
};

TEST_F(Quellen, AUsbModemsCarrierStartsAndStopsACall)
{
    profil("Modem an=2\r\nModemgeraet=" + usbmodem + "\r\n");
    starten();
    seriell.ports[1] = true;  // COM2, which the device replaces, has a carrier of its own
    ticken(1);
    EXPECT_FALSE(laeuft()) << "the device is not plugged in";
    quellen.dcd[usbmodem] = false;
    ticken(1);
    EXPECT_FALSE(laeuft());
    quellen.dcd[usbmodem] = true;
    ticken(1);
    EXPECT_TRUE(modemgespraech());
    EXPECT_TRUE(lamperot());
    ticken(30);
    EXPECT_EQ(dauer(), "0:30");
    quellen.dcd[usbmodem] = false;
    ticken(1);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(lamperot());
    EXPECT_EQ(protokollzeilen(), 2);
}

TEST_F(Quellen, AnInterfaceGoingUpAndDownStartsAndStopsACall)
{
    profil("Modemgeraet=" + usbmodem + "\r\nNetzschnittstelle=ppp0\r\n");
    starten();
    quellen.dcd[usbmodem] = true;  // the interface goes before the device
    ticken(1);
    EXPECT_FALSE(laeuft()) << "a missing interface is down";
    quellen.netz["ppp0"] = true;
    ticken(1);
    EXPECT_TRUE(modemgespraech());
    EXPECT_TRUE(lamperot());
    ticken(12);
    quellen.netz["ppp0"] = false;
    ticken(1);
    EXPECT_FALSE(laeuft());
    EXPECT_FALSE(lamperot());
    EXPECT_EQ(protokollzeilen(), 2);
    // Unticking the watch ends a call of the interface at the next tick.
    quellen.netz["ppp0"] = true;
    ticken(1);
    ASSERT_TRUE(laeuft());
    c<QCheckBox>("modemueberwachung")->setChecked(false);
    ticken(1);
    EXPECT_FALSE(laeuft());
}

}  // namespace

namespace {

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
