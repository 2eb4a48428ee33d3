// The phone book list and its four buttons in the main window: choosing, adding,
// editing, deleting and dropping entries, and the chosen entry's tariff on the meter.
#include "meterfixture.h"

#include <QKeyEvent>
#include <QToolTip>

namespace {

// Columns of the tariff grid, followed by two of its rows. zelle() and zellewaehlen() take the
// column first, while the application's betraege is indexed by the row first, so the order changes
// between the two.
constexpr int city = 5, fern = 8;
constexpr int freizeit = 3, vormittag = 4;
// Numbers handed to vorgabe() to get a preset tariff. The amounts expected below rest on r50
// charging 0.12 for each unit of 26 s.
constexpr int r50 = 2, citytarif = 1, ferntarif = 4;
// The text of the list's first item, which stands for no entry chosen.
const QString leer;

// Adds access to the phone book's controls to the meter's fixture. The tests share one course:
// write a book with buchanlegen() if one is needed, open the window with starten(), then choose
// and click.
class Telefonbuch : public Meterfixture {
protected:
    QToolButton* knopf(const char* name) const { return c<QToolButton>(name); }
    QComboBox* liste() const { return c<QComboBox>("Telefonnummer"); }
    // auswahlweg, editnummer and loeschnummer go together with the choice; dialup also
    // needs a modem port.
    void eintragsknoepfeerwarten(bool an) const
    {
        for (const char* name : {"auswahlweg", "editnummer", "loeschnummer"})
            EXPECT_EQ(knopf(name)->isEnabled(), an) << name;
        // Adding needs no chosen entry, so its button is expected to be enabled in both states.
        EXPECT_TRUE(knopf("addnummer")->isEnabled());
    }
};

TEST_F(Telefonbuch, WithoutAFileTheListHoldsOnlyTheEmptyItem)
{
    starten();
    // No book was written before starten(), so a missing file has to give an empty book and a
    // usable window.
    EXPECT_EQ(listeneintraege(), QStringList{leer});
    EXPECT_EQ(liste()->currentText(), "");
    EXPECT_EQ(form->telefonbuch().anzahl(), 0);
    eintragsknoepfeerwarten(false);
}

TEST_F(Telefonbuch, TheAddBeyondTheCapacityIsRefusedAndChangesNothing)
{
    std::vector<Tbucheintrag> voll;
    // Gives the entries 1001 to 1176 without remarks, so each is listed under its number.
    for (int i = 1; i <= maxeintraege; ++i)
        voll.push_back(bucheintrag(std::to_string(1000 + i), "", vorgabe(r50)));
    buchanlegen(voll);
    starten();
    waehlen("1005");
    Boxinhalt box;
    // The answer is arranged before the click, because click() returns only when the message box
    // has been closed. What the box showed is copied into box for the checks afterwards.
    boxbeantworten(QMessageBox::Ok, &box);
    knopf("addnummer")->click();

    EXPECT_EQ(box.titel, QString::fromUtf8("Eintrag hinzufügen"));
    EXPECT_EQ(box.text, QString::fromUtf8("Die maximale Anzahl der Telefonbucheinträge ist leider erreicht."));
    EXPECT_EQ(box.symbol, QMessageBox::Critical);
    EXPECT_EQ(box.knoepfe, QMessageBox::Ok);
    EXPECT_EQ(form->telefonbuch().anzahl(), maxeintraege);
    // One more than the entries, for the empty item at the top.
    EXPECT_EQ(liste()->count(), maxeintraege + 1);
    EXPECT_EQ(liste()->currentText(), "1005");

    knopf("Beenden")->click();
    // 372 bytes for each entry and 6 besides: 6 + 176 * 372 = 65478. A refused entry that got into
    // the file all the same would make it 372 bytes longer.
    EXPECT_EQ(std::filesystem::file_size(kontext.pfade.telefonbuchdatei()), 6u + 176u * 372u);
}

TEST_F(Telefonbuch, ABookBeyondTheCapacityKeepsEveryEntryAndIsToldOnce)
{
    std::vector<Tbucheintrag> eintraege;
    for (int i = 1; i <= maxeintraege; ++i)
        eintraege.push_back(bucheintrag(std::to_string(1000 + i), "", vorgabe(r50)));
    buchanlegen(eintraege);
    starten();
    // Exactly the capacity is still allowed, so the notice must begin with the entry after it.
    EXPECT_EQ(form->findChild<QMessageBox*>("buchhinweis"), nullptr) << "a full book is no news";
    // The first window is destroyed before the file is replaced, so the second starten() reads the
    // larger book with a fresh window.
    form.reset();

    for (int i = maxeintraege + 1; i <= 200; ++i)
        eintraege.push_back(bucheintrag(std::to_string(1000 + i), "", vorgabe(r50)));
    buchanlegen(eintraege);
    starten();
    const auto hinweise = form->findChildren<QMessageBox*>("buchhinweis");
    // Asserted because front() on an empty list is undefined.
    ASSERT_EQ(hinweise.size(), 1);
    EXPECT_TRUE(hinweise.front()->isVisible());
    EXPECT_FALSE(hinweise.front()->isModal()) << "the meter runs on while it is shown";
    EXPECT_TRUE(hinweise.front()->text().contains("200")) << hinweise.front()->text().toStdString();
    EXPECT_EQ(liste()->count(), 201);
    // A refresh that raised the notice again would leave a second box of the same name under the
    // window.
    form->anzeigeaktualisieren();
    EXPECT_EQ(form->findChildren<QMessageBox*>("buchhinweis").size(), 1) << "said once";

    // Adding is refused; choosing and deleting an entry beyond the 176th work.
    waehlen("1199");
    boxbeantworten(QMessageBox::Ok);
    knopf("addnummer")->click();
    EXPECT_EQ(form->telefonbuch().anzahl(), 200);
    // The refused add must leave 1199 chosen, since the delete that follows works on the choice.
    // The file then holds 6 + 199 * 372 = 74034 bytes: the entries beyond the capacity are written
    // back and not cut off at 176.
    boxbeantworten(QMessageBox::Yes);
    knopf("loeschnummer")->click();
    EXPECT_EQ(form->telefonbuch().anzahl(), 199);
    knopf("Beenden")->click();
    EXPECT_EQ(std::filesystem::file_size(kontext.pfade.telefonbuchdatei()), 6u + 199u * 372u);
}

// "+" opens an empty "Neuer Eintrag" whatever is chosen, so Enter makes no copy; editing
// keeps the editor's own title.
TEST_F(Telefonbuch, AddWhileAnEntryIsChosenOpensAnEmptyNewEntry)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    waehlen("Oma");
    // Filled while the editor is open and checked after it has closed.
    QString titel, nummer, bemerkung, beginn4, dauer4;
    // Like the message boxes, the editor is answered from a function registered before the click
    // that opens it. The last argument decides how it closes: true saves, false discards. The
    // fields are read before they are overwritten, so the values show how the editor opened.
    editorbeantworten(
        [&](Tnedittarif* d) {
            titel = d->windowTitle();
            nummer = editorfeld(d, "etelefonnummer")->text();
            bemerkung = editorfeld(d, "ebemerkung")->text();
            beginn4 = editorfeld(d, "beginn4")->text();
            dauer4 = editorfeld(d, "takt4")->text();
            editorfeld(d, "etelefonnummer")->setText("0305678");
            editorfeld(d, "ebemerkung")->setText("Opa");
            d->tcityClick();  // a tariff with prices: listed as it is
        },
        true);
    knopf("addnummer")->click();

    EXPECT_EQ(titel, "Neuer Eintrag");
    EXPECT_EQ(nummer, "");
    EXPECT_EQ(bemerkung, "");
    EXPECT_EQ(beginn4, "");
    EXPECT_EQ(dauer4, "");
    // Asserted before entry 2 is read. Positions in the book count from 1, and a new entry goes to
    // the end.
    ASSERT_EQ(form->telefonbuch().anzahl(), 2);
    const Tbucheintrag neu = form->telefonbuch().eintrag(2);
    EXPECT_EQ(neu.nummer(), "0305678");
    EXPECT_EQ(neu.bemerkung(), "Opa");
    EXPECT_EQ(form->telefonbuch().eintrag(1).tarif(), vorgabe(r50)) << "the chosen entry is left as it was";
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "Oma", "Opa"}));
    EXPECT_EQ(liste()->currentText(), "Opa") << "the new entry is the chosen one";
    eintragsknoepfeerwarten(true);

    // The same variable is reused for the title, so the check below would fail on the old "Neuer
    // Eintrag" if the edit button opened nothing.
    editorbeantworten([&](Tnedittarif* d) { titel = d->windowTitle(); }, false);
    knopf("editnummer")->click();
    EXPECT_EQ(titel, "Telefonnummer einstellen");
}

TEST_F(Telefonbuch, ANewRecordsStandardRowsSpanTheWholeDaySoTheirRatesShowAgain)
{
    starten();
    editorbeantworten(
        [&](Tnedittarif* d) {
            editorfeld(d, "etelefonnummer")->setText("0815");
            // Only row 9 is filled in. Its times have no say in the input, and row 10 is left
            // untouched, yet both must receive them.
            editorfeld(d, "takt9")->setText("90");
            editorfeld(d, "erste9")->setText("12");
            editorfeld(d, "folgende9")->setText("12,5");
        },
        true);
    knopf("addnummer")->click();

    ASSERT_EQ(form->telefonbuch().anzahl(), 1);
    const Tnummertarif t = form->telefonbuch().eintrag(1).tarif();
    // Rows 9 and 10 are the standard rows, slot[8] and slot[9]. Both must run from 0 to 23:59,
    // which is 86340 s, because otherwise the rates typed here would not show when the entry is
    // opened again.
    for (int slot : {9, 10}) {
        EXPECT_EQ(t.slot[slot - 1].beginn, 0) << slot;
        EXPECT_EQ(t.slot[slot - 1].ende, 23 * 3600 + 59 * 60) << slot;
    }
    // Durations and prices are kept in hundredths, so "90" is stored as 9000 and "12,5" as 1250.
    EXPECT_EQ(t.slot[8].einheitsdauer, 9000);
    EXPECT_EQ(t.slot[8].preisfolgende, 1250);
    EXPECT_EQ(liste()->currentText(), "0815");

    QString dauer, folgende;
    editorbeantworten(
        [&](Tnedittarif* d) {
            dauer = editorfeld(d, "takt9")->text();
            folgende = editorfeld(d, "folgende9")->text();
        },
        false);
    knopf("editnummer")->click();
    // The editor writes amounts with a point and two decimals, whatever was typed: the "12,5" of
    // the first visit comes back as "12.50".
    EXPECT_EQ(dauer, "90.00");
    EXPECT_EQ(folgende, "12.50");
}

TEST_F(Telefonbuch, AnEntryWithoutNumberAndRemarkIsListedUnderThePlaceholder)
{
    starten();
    // The preset supplies prices, so the list text is the bare placeholder without the mark for a
    // free entry.
    editorbeantworten([](Tnedittarif* d) { d->tcityClick(); }, true);
    knopf("addnummer")->click();
    const QString platzhalter = "Hier fehlte sowohl Bemerkung als auch Telefonnummer";
    // The placeholder is stored as the remark itself. It is therefore part of the entry and not
    // merely a text of the list.
    EXPECT_EQ(form->telefonbuch().eintrag(1).bemerkung(), platzhalter.toStdString());
    EXPECT_EQ(liste()->currentText(), platzhalter);
    eintragsknoepfeerwarten(true);
}

TEST_F(Telefonbuch, DiscardingTheEditorChangesNothing)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    waehlen("Oma");
    for (const char* name : {"addnummer", "editnummer"}) {
        // The remark is changed before the editor is discarded, so a change that leaked through
        // would show: as a second entry after the add button, or as "Opa" in entry 1 after the
        // edit button.
        editorbeantworten([](Tnedittarif* d) { editorfeld(d, "ebemerkung")->setText("Opa"); }, false);
        knopf(name)->click();
        EXPECT_EQ(form->telefonbuch().anzahl(), 1) << name;
        EXPECT_EQ(form->telefonbuch().eintrag(1).bemerkung(), "Oma") << name;
        EXPECT_EQ(listeneintraege(), (QStringList{leer, "Oma"})) << name;
        EXPECT_EQ(liste()->currentText(), "Oma") << name;
    }
}

// An entry whose every call costs 0.00 DM says so where it is chosen, and only such a one.
TEST_F(Telefonbuch, AnEntryThatChargesNothingIsListedAsFree)
{
    Tnummertarif nurfolgende;
    nurfolgende.slot[8] = {0, 0, 23 * 3600 + 59 * 60, 6000, 0, 1200};
    // "Hotline" is given no tariff, "Oma" has one with prices, and the third has no remark, so
    // that the mark is tested behind a number as well.
    buchanlegen({bucheintrag("0130 1234", "Hotline"), bucheintrag("0301234", "Oma", vorgabe(r50)),
                 bucheintrag("0221 9", "", nurfolgende)});
    starten();
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "0221 9 (kostenlos)", "Hotline (kostenlos)", "Oma"}));
    waehlen("Hotline (kostenlos)");
    // The mark belongs to the list's display only; listentext() gives the entry's text without it.
    EXPECT_EQ(form->listentext(), "Hotline");
    EXPECT_EQ(liste()->currentText(), "Hotline (kostenlos)");

    // A price given at the next edit: listed as it is again.
    editorbeantworten([](Tnedittarif* d) { d->tcityClick(); }, true);
    // The list text has to be rebuilt after the edit and the entry chosen again under its new
    // text, although the old one no longer exists.
    knopf("editnummer")->click();
    EXPECT_EQ(liste()->currentText(), "Hotline");
}

TEST_F(Telefonbuch, EditWritesTheChosenEntryBackInItsPlace)
{
    // The second entry is the one edited, so that writing back to the first place or appending a
    // third entry would be noticed.
    buchanlegen({bucheintrag("111", "Erste", vorgabe(r50)), bucheintrag("222", "", vorgabe(citytarif))});
    starten();
    waehlen("222");
    QString nummer, bemerkung;
    editorbeantworten(
        [&](Tnedittarif* d) {
            nummer = editorfeld(d, "etelefonnummer")->text();
            bemerkung = editorfeld(d, "ebemerkung")->text();
            editorfeld(d, "ebemerkung")->setText("Zweite");
            // Stored as 4500 hundredths in slot[8], which is the value looked for in the call's
            // tariff below.
            editorfeld(d, "takt9")->setText("45");
        },
        true);
    knopf("editnummer")->click();

    EXPECT_EQ(nummer, "222");
    EXPECT_EQ(bemerkung, "");
    ASSERT_EQ(form->telefonbuch().anzahl(), 2);
    EXPECT_EQ(form->telefonbuch().eintrag(1).bemerkung(), "Erste");
    EXPECT_EQ(form->telefonbuch().eintrag(2).nummer(), "222");
    EXPECT_EQ(form->telefonbuch().eintrag(2).bemerkung(), "Zweite");
    // With a remark the entry is listed under it, so the number 222 disappears from the list and
    // the choice has to follow to the new text.
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "Erste", "Zweite"}));
    EXPECT_EQ(liste()->currentText(), "Zweite");
    // The call keeps the tariff of the chosen entry, so saving has to hand it the new one;
    // otherwise it would charge by the old rates until the next choice.
    EXPECT_EQ(form->gespraech().eintragstarif()->slot[8].einheitsdauer, 4500) << "the edited tariff is in force";
    eintragsknoepfeerwarten(true);
}

TEST_F(Telefonbuch, DeleteAsksAndOnYesDropsTheEntryAndTheChoice)
{
    buchanlegen({bucheintrag("111", "Erste", vorgabe(r50)), bucheintrag("222", "Zweite", vorgabe(citytarif))});
    starten();
    waehlen("Erste");
    form->StartClick();
    // No time has passed, but the first unit is charged from the start of the call: 0.12.
    ticken(0);
    ASSERT_EQ(kosten(), "0.12");

    Boxinhalt box;
    // The refusal comes first, so that its checks still find both entries, the choice and the
    // running cost as they were.
    boxbeantworten(QMessageBox::No, &box);
    knopf("loeschnummer")->click();
    EXPECT_EQ(box.titel, QString::fromUtf8("Eintrag löschen"));
    EXPECT_EQ(box.text, QString::fromUtf8("Soll der Eintrag „Erste (111)“ tatsächlich aus dem Telefonbuch gelöscht werden?"));
    EXPECT_EQ(box.symbol, QMessageBox::Question);
    EXPECT_EQ(box.knoepfe, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.knopftexte, (QStringList{"&Abbrechen", QString::fromUtf8("&Löschen")}));
    EXPECT_EQ(box.vorgabe, "&Abbrechen") << "Enter keeps the entry";
    EXPECT_EQ(form->telefonbuch().anzahl(), 2);
    EXPECT_EQ(liste()->currentText(), "Erste");
    EXPECT_EQ(form->gespraech().eintragstarif(), std::optional(vorgabe(r50)));
    EXPECT_EQ(kosten(), "0.12");

    boxbeantworten(QMessageBox::Yes);
    knopf("loeschnummer")->click();
    ASSERT_EQ(form->telefonbuch().anzahl(), 1);
    EXPECT_EQ(form->telefonbuch().eintrag(1).bemerkung(), "Zweite");
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "Zweite"}));
    // Index 0 is the empty item. The choice must not slide on to "Zweite", which has moved up into
    // the place of the deleted entry.
    EXPECT_EQ(liste()->currentIndex(), 0);
    // Deleting takes the tariff away from the running call as well, so that it does not go on
    // charging by an entry that is gone.
    EXPECT_EQ(form->gespraech().eintragstarif(), std::nullopt);
    EXPECT_EQ(kosten(), "0.00") << "the grid's cell gives the cost again";
    EXPECT_EQ(gauge(), 0);
    eintragsknoepfeerwarten(false);
}

TEST_F(Telefonbuch, DroppingTheChoiceChargesByTheTelekomTariffAgain)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    zellewaehlen(city, vormittag);  // the cell first: a cell chosen later would drop the entry
    waehlen("Oma");
    form->StartClick();
    ticken(27);
    // 27 s reach into the second unit of 26 s, so 2 * 0.12 is due. This shows that the entry's
    // tariff is in force before it is dropped.
    ASSERT_EQ(kosten(), "0.24");

    // What it is charged by then is the application's rule, tested below the windows.
    knopf("auswahlweg")->click();
    EXPECT_EQ(liste()->currentIndex(), 0);
    // 0 stands for no entry, since the entries themselves count from 1.
    EXPECT_EQ(form->anwendung().stand().eintrag, 0);
    // Compared with the application's own text and not with a fixed amount, so the test covers the
    // display alone and stays valid if the charging rule is changed.
    EXPECT_EQ(kosten().toStdString(), form->anwendung().stand().kostentext);
    eintragsknoepfeerwarten(false);
}

TEST_F(Telefonbuch, EntriesUnderOneTextAreEachChosenEditedAndDeletedAndARemarkHidesTheNumber)
{
    // Two entries share a remark and two share a number, with different tariffs in each pair.
    // Finding an entry by its list text or its number would therefore pick the wrong one at least
    // once.
    buchanlegen({
        bucheintrag("111", "B\xC3\xBCro", vorgabe(r50)),
        bucheintrag("555", "", vorgabe(ferntarif)),
        bucheintrag("222", "B\xC3\xBCro", vorgabe(citytarif)),
        bucheintrag("555", "Privat", vorgabe(r50)),
    });
    starten();
    const QString buero = QString::fromUtf8("Büro");
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "555", buero, buero, "Privat"}));
    // The sorted list keeps the book's order among equal texts: item 2 is 111, item 3 is 222.
    waehlen(2);
    EXPECT_EQ(form->gespraech().eintragstarif(), std::optional(vorgabe(r50)));
    waehlen(3);
    EXPECT_EQ(form->gespraech().eintragstarif(), std::optional(vorgabe(citytarif)));
    waehlen("555");
    EXPECT_EQ(form->gespraech().eintragstarif(), std::optional(vorgabe(ferntarif))) << "the entry without remark, not Privat";

    // The same by way of the editor: list item 2 must open the entry in place 1 and item 3 the one
    // in place 3. Both visits are discarded, so the book stays as it is for the steps that follow.
    for (const auto& [index, erwartet] : {std::pair{2, "111"}, std::pair{3, "222"}}) {
        waehlen(index);
        QString nummer;
        editorbeantworten([&](Tnedittarif* d) { nummer = editorfeld(d, "etelefonnummer")->text(); }, false);
        knopf("editnummer")->click();
        EXPECT_EQ(nummer, erwartet) << index;
    }

    // The first of the two is edited and keeps its place; the second is untouched.
    waehlen(2);
    editorbeantworten([](Tnedittarif* d) { editorfeld(d, "etelefonnummer")->setText("333"); }, true);
    knopf("editnummer")->click();
    EXPECT_EQ(form->telefonbuch().eintrag(1).nummer(), "333");
    EXPECT_EQ(form->telefonbuch().eintrag(3).nummer(), "222");
    // This is the place in the book, not in the list, where the same entry is item 2.
    EXPECT_EQ(form->gewaehlteposition(), 1) << "the edited entry stays chosen";

    // Deleting the first leaves the second.
    waehlen(2);
    // Makes sure that the right entry is chosen before the delete is confirmed; a wrong one would
    // upset everything checked after it.
    ASSERT_EQ(form->gewaehlteposition(), 1);
    boxbeantworten(QMessageBox::Yes);
    knopf("loeschnummer")->click();
    ASSERT_EQ(form->telefonbuch().anzahl(), 3);
    // The entries behind the deleted one move up by one place, so 555 is now 1, 222 is 2 and
    // Privat is 3.
    EXPECT_EQ(form->telefonbuch().eintrag(1).nummer(), "555");
    EXPECT_EQ(form->telefonbuch().eintrag(2).nummer(), "222");
    EXPECT_EQ(form->telefonbuch().eintrag(3).bemerkung(), "Privat");
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "555", buero, "Privat"}));

    // And the one left can be deleted too.
    waehlen(2);
    // List item 2 is again the "Büro" entry, but it now leads to place 2 of the book. A mapping
    // from items to places that was not renewed after the first delete would fail here.
    ASSERT_EQ(form->gewaehlteposition(), 2);
    boxbeantworten(QMessageBox::Yes);
    knopf("loeschnummer")->click();
    ASSERT_EQ(form->telefonbuch().anzahl(), 2);
    EXPECT_EQ(listeneintraege(), (QStringList{leer, "555", "Privat"}));
}

// The entry chosen in the list prices the call: the fields, the gauge and the grid show
// what the application computes under its tariff (tested below the windows), and its
// unit sound is played.
TEST_F(Telefonbuch, TheChosenTariffDrivesCostAndGaugeOfARunningCall)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    waehlen("Oma");
    EXPECT_EQ(form->anwendung().stand().eintrag, 1);
    form->StartClick();
    // Forgets whatever was played up to the start of the call, so that the count at the end covers
    // the ticks alone.
    ton.gespielt.clear();
    ticken(27);
    const Tanzeigestand& stand = form->anwendung().stand();
    EXPECT_EQ(dauer().toStdString(), stand.dauertext);
    EXPECT_EQ(kosten(), "0.24") << "two units of 26 s";
    // The pointer value and the grid's amount are optional, so each is asserted before it is
    // dereferenced.
    ASSERT_TRUE(stand.zeiger);
    EXPECT_EQ(gauge(), *stand.zeiger);
    ASSERT_TRUE(stand.anzeige->betraege[vormittag][fern]);
    EXPECT_EQ(zelle(fern, vormittag).toStdString(), betragtext(*stand.anzeige->betraege[vormittag][fern]));
    // Within 27 s the border between two units of 26 s is crossed once, so the sound is due
    // exactly once.
    EXPECT_EQ(gespielt("remind.wav"), 1);
}

TEST_F(Telefonbuch, WithAnEntryChosenAndNoCallTheCostIsTheTypedDurationsUnderItsTariff)
{
    buchanlegen({bucheintrag("0301234", "Oma", vorgabe(r50))});
    starten();
    // The cell is chosen before the entry, because choosing a cell drops the entry.
    zellewaehlen(city, freizeit);
    waehlen("Oma");
    dauersetzen("12");
    // The typed 12 are minutes: 720 s at 26 s a unit make 27.7, so 28 units are begun, and 28 *
    // 0.12 = 3.36.
    EXPECT_EQ(kosten(), "3.36");
    EXPECT_EQ(kosten().toStdString(), form->anwendung().stand().kostentext);
    EXPECT_EQ(zelle(city, freizeit), "0.60") << "the grid keeps the Telekom's amounts";
}

}  // namespace

namespace {

// A remark typed with umlauts and the euro sign shows as typed, goes to the file in
// Windows-1252 and reads back as it was shown; a character that Windows-1252 lacks is
// refused where it is typed, and the field's tooltip says which.
TEST_F(Telefonbuch, ARemarkTypedWithUmlautsIsStoredInWindows1252AndReadsBackAsShown)
{
    starten();
    const QString getippt = QString::fromUtf8("Müller € ß");
    // Each character as a key press that carries it, as a keyboard layout sends it.
    const auto tippen = [](QLineEdit* feld, const QString& text) {
        for (const QChar zeichen : text) {
            // The edit takes the character from the event's text, so the key code may be unknown.
            // sendEvent delivers at once, which lets the test read the field straight after
            // typing.
            QKeyEvent taste(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(zeichen));
            QApplication::sendEvent(feld, &taste);
        }
    };
    QString nachablehnung, hinweis;
    editorbeantworten(
        [&](Tnedittarif* d) {
            QLineEdit* bemerkung = editorfeld(d, "ebemerkung");
            bemerkung->setFocus();
            tippen(bemerkung, getippt);
            tippen(bemerkung, QString::fromUtf8("ā"));  // U+0101
            nachablehnung = bemerkung->text();
            // Read immediately after the refused character and while the editor is open, since a
            // tooltip is gone again soon.
            hinweis = QToolTip::text();
            editorfeld(d, "etelefonnummer")->setText("089 1");
            d->tcityClick();
        },
        true);
    knopf("addnummer")->click();

    // The refused character must leave the text before it untouched.
    EXPECT_EQ(nachablehnung, getippt);
    EXPECT_EQ(hinweis, QString::fromUtf8("Das Zeichen „ā“ lässt sich im Telefonbuch nicht speichern."));
    EXPECT_EQ(liste()->currentText(), getippt);
    // The window has not been closed at this point, so saving the new entry must by itself have
    // written the file.
    const std::optional<std::string> datei = dateiinhalt(kontext.pfade.telefonbuchdatei());
    ASSERT_TRUE(datei);
    // The bytes FC, 80 and DF are ü, € and ß in Windows-1252. In UTF-8 each of them would take two
    // or three bytes, and the search would find nothing.
    EXPECT_NE(datei->find("M\xFCller \x80 \xDF"), std::string::npos) << "Windows-1252 in the file";
    // A second book reads the file from scratch, so the comparison covers the way through the file
    // and not the window's memory. In memory the remark is UTF-8, hence the conversion on the last
    // line.
    Ttelefonbuch wieder;
    ASSERT_TRUE(wieder.buchladen(kontext.pfade.telefonbuchdatei()));
    ASSERT_EQ(wieder.anzahl(), 1);
    EXPECT_EQ(utf8zuqstring(wieder.eintrag(1).bemerkung()), getippt);
}

}  // namespace
