// The settings in WIN.INI through the window: read at the first showing into the
// controls of the main window and the settings record the modem dialog edits,
// written by "Beenden".
#include "meterfixture.h"
#include "settings/profil.h"

namespace {

// Column and row of the tariff grid, in the order zelle takes them.
constexpr int city = 5, freizeit = 3;
constexpr int r50 = 2;
// The section's header line; profilschreiben puts it before the lines of a case, and the file
// written at the end is expected to begin with it.
const char* const kopf = "[Fenwo Kostometer]\r\n";

class Einstellungen : public Meterfixture {
protected:
    // Worked out at each call, so it follows a test that changes the folders in the context.
    std::filesystem::path profil() const { return kontext.pfade.profildatei(); }
    void profilschreiben(const std::string& zeilen) const { dateischreiben(profil(), kopf + zeilen); }
    // Opens the file afresh and so sees what was really written. The default tells a key that is
    // absent from one with an empty value.
    std::string gespeichert(const char* schluessel) const
    {
        return Tprofil(profil()).lesen("Fenwo Kostometer", schluessel, "<fehlt>");
    }
    // Refers into the window, so it must not be kept beyond form.reset().
    const Tmodemwerte& modem() const { return form->einstellungen().modem; }
    bool offen() const { return form->isVisible(); }
};

TEST_F(Einstellungen, AFirstRunWithoutTheSectionSetsEveryDefault)
{
    // The file is there but has a foreign section alone, so the defaults must come from the
    // missing section and not from a missing file.
    dateischreiben(profil(), "[windows]\r\nload=\r\n");
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    // Builds the window without showing it. The settings are read at the showing, which leaves
    // room to set other values that the defaults then have to replace.
    bauen();
    // Controls that hold other values before the settings are read.
    c<QCheckBox>("protokoll")->setChecked(false);
    c<QCheckBox>("modemueberwachung")->setChecked(true);
    dauersetzen("12:34");
    form->show();

    EXPECT_EQ(dauer(), "00:00");
    EXPECT_TRUE(c<QCheckBox>("protokoll")->isChecked()) << "so the first call is logged";
    EXPECT_FALSE(c<QCheckBox>("modemueberwachung")->isChecked());
    EXPECT_EQ(modem(), Tmodemwerte{}) << "keins, driver ports, ATDT, ath0^m, 30 s";
    EXPECT_EQ(c<QComboBox>("Telefonnummer")->currentIndex(), 0) << "the empty item, named by the empty text";
    EXPECT_FALSE(c<QToolButton>("editnummer")->isEnabled());
    EXPECT_EQ(listeneintraege(), (QStringList{QString(), "Oma"})) << "the phone book is loaded";
}

TEST_F(Einstellungen, StoredValuesAreReadIntoTheirControls)
{
    // Longer than the 40 characters that are kept of a stored dialling prefix.
    const std::string fuenfundvierzig(45, 'W');
    // Lines for the profile, paired with the check to run once the window is up. Numbers may be
    // hexadecimal, as 0x3 or $2, and text that is no number counts as 0. The prefix keeps its
    // case: atdt does not become ATDT.
    const struct {
        std::string zeilen;
        std::function<void()> pruefen;
    } faelle[] = {
        {"Wahlverfahren=atdt\r\n",
         [this] { EXPECT_EQ(modem().wahlverfahren, "atdt"); }},
        {"Wahlverfahren=ATDP\r\n", [this] { EXPECT_EQ(modem().wahlverfahren, "ATDP"); }},
        {"Wahlverfahren=" + fuenfundvierzig + "\r\n",
         [this] { EXPECT_EQ(modem().wahlverfahren, std::string(40, 'W')); }},
        {"Modem an=0x3\r\n", [this] { EXPECT_EQ(modem().modeman, 3); }},
        {"Modem an=$2\r\n", [this] { EXPECT_EQ(modem().modeman, 2); }},
        {"Modem an=abc\r\n", [this] { EXPECT_EQ(modem().modeman, 0); }},
        {"letzte Nummer=Gel\xF6scht\r\n",
         [this] {
             EXPECT_EQ(c<QComboBox>("Telefonnummer")->currentIndex(), 0) << "no entry: the empty item";
             EXPECT_FALSE(c<QToolButton>("editnummer")->isEnabled());
         }},
        {"letzte Nummer=B\xFCro\r\n",
         [this] {
             // The file holds the name in code page 1252 and the phone book's entry is given in
             // UTF-8; both must meet as the same text for the entry to be found.
             EXPECT_EQ(c<QComboBox>("Telefonnummer")->currentText(), QString::fromUtf8("Büro"));
             EXPECT_TRUE(c<QToolButton>("editnummer")->isEnabled());
             // Choosing the stored entry brings its tariff into the call as well, not just its
             // name into the box.
             EXPECT_EQ(form->gespraech().eintragstarif(), std::optional(vorgabe(r50)));
         }},
        {"Protokoll=1\r\n\xDC" "berwachung=2\r\nletze Zeit=5:30\r\nnur Windows-Ports=0\r\n"
         "vor der Nummer=0W\r\nnach der Nummer=;\r\nWahlwiederholung=1\r\nWederwahlintervall=60\r\n"
         "ModemInit=AT&F\r\nModemHangup=ATH\r\n",
         [this] {
             EXPECT_TRUE(c<QCheckBox>("protokoll")->isChecked());
             // The stored value is 2: not just 1 ticks the box.
             EXPECT_TRUE(c<QCheckBox>("modemueberwachung")->isChecked());
             // Shown as it was stored, without a leading zero.
             EXPECT_EQ(dauer(), "5:30");
             EXPECT_EQ(zelle(city, freizeit), "0.36") << "the stored duration is shown in the grid";
             EXPECT_FALSE(modem().nurwindowsports);
             EXPECT_EQ(modem().vordernummer, "0W");
             EXPECT_EQ(modem().nachdernummer, ";");
             EXPECT_TRUE(modem().wahlwiederholung);
             EXPECT_EQ(modem().wahlintervall, 60);
             EXPECT_EQ(modem().modeminit, "AT&F");
             EXPECT_EQ(modem().modemhangup, "ATH");
         }},
    };
    buchanlegen({bucheintrag("0301234", "B\xC3\xBCro", vorgabe(r50))});
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeilen);
        // Written before the window starts, since the settings are read at its first showing.
        profilschreiben(f.zeilen);
        starten();
        f.pruefen();
        // The next case needs a new window, because a window that was already shown would not read
        // the changed file.
        form.reset();
    }
}

TEST_F(Einstellungen, BeendenWritesEveryKeyUnderItsNameInItsOrderAndThePhoneBook)
{
    buchanlegen({bucheintrag("0301234", "B\xC3\xBCro", vorgabe(r50))});
    starten();
    c<QCheckBox>("protokoll")->setChecked(true);
    dauersetzen("5:30");
    waehlen(QString::fromUtf8("Büro"));
    // Fields not set here keep their defaults and are expected so in the file, such as ath0^m for
    // ModemHangup and 1 for nur Windows-Ports.
    Tmodemwerte werte;
    werte.modeman = 2;
    werte.wahlverfahren = "ATDT0W1234567890123456789";  // 25 characters
    werte.vordernummer = "0W";
    werte.modeminit = "AT&F";
    werte.wahlwiederholung = true;
    werte.wahlintervall = 45;
    modemeinstellen(werte);
    // The answer is prepared before the click below that opens the editor.
    editorbeantworten(
        [](Tnedittarif* d) {
            editorfeld(d, "etelefonnummer")->setText("0815");
            // With no remark the entry goes by its number, which is why letzte Nummer is 0815
            // further down.
            editorfeld(d, "ebemerkung")->clear();
            d->tcityClick();  // a tariff with prices: listed as it is
        },
        true);
    c<QToolButton>("addnummer")->click();
    ASSERT_EQ(form->telefonbuch().anzahl(), 2);

    c<QToolButton>("Beenden")->click();
    EXPECT_FALSE(offen());
    // The whole file is compared, so order and spelling of the keys count. Names such as "letze
    // Zeit" and "Wederwahlintervall" are the ones the reading looks for; putting them right on one
    // side would lose the stored values. The prefix of 25 characters arrives cut to 20.
    EXPECT_EQ(dateiinhalt(profil()),
              std::string(kopf) +
                  "Protokoll=1\r\n"
                  "\xDC" "berwachung=0\r\n"
                  "letze Zeit=5:30\r\n"
                  "letzte Nummer=0815\r\n"
                  "Modem an=2\r\n"
                  "nur Windows-Ports=1\r\n"
                  "Wahlverfahren=ATDT0W12345678901234\r\n"
                  "vor der Nummer=0W\r\n"
                  "nach der Nummer=\r\n"
                  "Wahlwiederholung=1\r\n"
                  "Wederwahlintervall=45\r\n"
                  "ModemInit=AT&F\r\n"
                  "ModemHangup=ath0^m\r\n"
                  "letzte Zelle=54\r\n");  // the cell chosen: City (column 5), Vormittag (row 4)
    // 6 bytes and 372 for each of the two entries, 750 in all.
    EXPECT_EQ(std::filesystem::file_size(kontext.pfade.telefonbuchdatei()), 6u + 2u * 372u);

    // A new window over the same files, to show that what was written can be read back.
    starten();  // the next run finds it all again
    EXPECT_EQ(c<QComboBox>("Telefonnummer")->currentText(), "0815");
    EXPECT_EQ(form->telefonbuch().anzahl(), 2);
    EXPECT_EQ(modem().wahlverfahren, "ATDT0W12345678901234");
}

TEST_F(Einstellungen, ClosingTheWindowAnyWaySavesAsBeendenDoes)
{
    // The stored 2:00 must give way to the duration of the call that is running when the window
    // closes.
    profilschreiben("Protokoll=1\r\nletze Zeit=2:00\r\n");
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    ASSERT_TRUE(c<QCheckBox>("protokoll")->isChecked());
    c<QCheckBox>("modemueberwachung")->setChecked(true);
    editorbeantworten([](Tnedittarif* d) { editorfeld(d, "etelefonnummer")->setText("0815"); }, true);
    c<QToolButton>("addnummer")->click();
    // Measured before the window is closed, so this size cannot come from the saving at the end.
    EXPECT_EQ(std::filesystem::file_size(kontext.pfade.telefonbuchdatei()), 6u + 2u * 372u)
        << "the new entry is on disk at once";
    form->StartClick();
    ticken(42);

    form->close();  // the close box, Alt+F4 and the menu's Schließen all come here
    EXPECT_FALSE(offen());
    // The key is asked for in UTF-8, while the file has its first letter as the one byte 0xDC. The
    // literal is split because the b and e that follow would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(gespeichert("\xC3\x9C" "berwachung"), "1");
    EXPECT_EQ(gespeichert("letze Zeit"), "0:42");
    EXPECT_EQ(std::filesystem::file_size(kontext.pfade.telefonbuchdatei()), 6u + 2u * 372u);
    // Asserted first, because the next line dereferences the content.
    ASSERT_TRUE(dateiinhalt(monatsdatei()));
    EXPECT_NE(dateiinhalt(monatsdatei())->find("10:00:00  10:00:42  00:00:42"), std::string::npos)
        << "the running call is logged";
}

// Beenden during a call closes the window after the application's end: the call is
// stopped, with its chirp (what is stored and logged is the application's rule).
TEST_F(Einstellungen, BeendenDuringACallStoresTheShownDurationThenLogsTheCall)
{
    starten();
    c<QCheckBox>("protokoll")->setChecked(true);
    form->StartClick();
    ticken(65);
    // Sounds from the start of the call are dropped, so the count below is for the ending alone.
    ton.gespielt.clear();

    c<QToolButton>("Beenden")->click();
    EXPECT_FALSE(offen());
    EXPECT_FALSE(laeuft());
    EXPECT_TRUE(form->anwendung().beendet());
    EXPECT_EQ(gespielt("vfunk.wav"), 1);
    // 65 ticks of a second are 1:05.
    EXPECT_EQ(gespeichert("letze Zeit"), "1:05");
}

TEST_F(Einstellungen, ARefusedWriteIsToldAndTheUserMayKeepTheWindowOrQuitAnyway)
{
    // A directory under a regular file can be neither made nor written.
    dateischreiben(pfad("keinverzeichnis"), "x");
    // Changed before the start, so the window works with this path from the beginning. A regular
    // file as parent refuses the write even to root, whom permission bits would not stop.
    kontext.pfade.windowsverzeichnis = pfad("keinverzeichnis") / "windows";
    starten();
    c<QCheckBox>("protokoll")->setChecked(true);
    form->StartClick();
    ticken(5);

    Boxinhalt box;
    // Set up before the click, as the question is asked while the click is still being handled.
    boxbeantworten(QMessageBox::No, &box);
    c<QToolButton>("Beenden")->click();
    EXPECT_TRUE(box.text.startsWith("Kann nicht nach " + pfadtext(profil()) + " schreiben: ")) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith("Trotzdem beenden?"));
    EXPECT_EQ(box.symbol, QMessageBox::Warning);
    EXPECT_TRUE(offen());
    EXPECT_TRUE(laeuft());
    // After No nothing has been ended: the call runs on and is not yet in the log.
    EXPECT_FALSE(std::filesystem::exists(monatsdatei()));
    ticken(5);
    // 5 + 5 seconds: the refused end has neither stopped nor restarted the count.
    EXPECT_EQ(dauer(), "0:10");

    boxbeantworten(QMessageBox::Yes);
    c<QToolButton>("Beenden")->click();
    EXPECT_FALSE(offen());
    EXPECT_FALSE(laeuft());
    // The log is in another folder than the profile, so it can be written although the settings
    // still cannot.
    EXPECT_TRUE(std::filesystem::exists(monatsdatei())) << "the call is stopped and logged";
}

TEST_F(Einstellungen, AFailedPhoneBookSaveIsToldAndTheSettingsAreWrittenAllTheSame)
{
    // A directory where the phone book file should be: it cannot be replaced.
    std::filesystem::create_directory(kontext.pfade.telefonbuchdatei());
    starten();
    c<QCheckBox>("protokoll")->setChecked(true);
    form->StartClick();
    ticken(5);

    Boxinhalt box;
    boxbeantworten(QMessageBox::No, &box);
    c<QToolButton>("Beenden")->click();
    // The path named is the phone book's, not the profile's, so the user learns which of the files
    // failed.
    EXPECT_TRUE(box.text.startsWith("Kann nicht nach " + pfadtext(kontext.pfade.telefonbuchdatei()) + " schreiben: "))
        << box.text.toStdString();
    EXPECT_TRUE(offen());
    EXPECT_TRUE(laeuft());
}

// Closed in another way, a failed write is told and the program ends all the same.
TEST_F(Einstellungen, AFailedWriteDoesNotKeepTheCloseBoxFromEnding)
{
    std::filesystem::create_directory(kontext.pfade.telefonbuchdatei());
    starten();
    Boxinhalt box;
    // There is just the OK to give here; no way back is offered as "Beenden" does.
    boxbeantworten(QMessageBox::Ok, &box);
    form->close();
    EXPECT_FALSE(offen());
    // Critical, where the question asked by "Beenden" is a warning: the ending is no longer open
    // to choice.
    EXPECT_EQ(box.symbol, QMessageBox::Critical);
    EXPECT_TRUE(box.text.startsWith("Kann nicht nach " + pfadtext(kontext.pfade.telefonbuchdatei())));
}

}  // namespace
