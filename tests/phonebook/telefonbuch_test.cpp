/*
 * Checks the phone book store from file bytes to entries and back, using fixture files and files
 * built byte by byte in a temporary directory. The tests share one layout: a six-byte header (two
 * bytes 2000, two of zero, a 16-bit count, low byte first) and then entries of 372 bytes. In an
 * entry, byte 0 is the number's length, bytes 1 to 80 its text, byte 81 the remark's length, 82 to
 * 161 its text, and from 162 come ten tariff slots of 21 bytes. Most tests load or fill a store,
 * change it, save it and compare raw bytes. The later ones cover merging with a file that another
 * instance changed, and the lookups by typed text and by dialled number.
 */
#include "phonebook/telefonbuch.h"

#include <gtest/gtest.h>

#include "eintraege.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

const fs::path fixtures = fs::path(KOSTO_FIXTURES) / "phonebook";

// A file that cannot be opened gives an empty vector, not an error. Two missing files would
// therefore compare equal, which is why the saves are asserted before their bytes are compared.
std::vector<uint8_t> bytesvon(const fs::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes when the function returns, so the bytes can
// be read by the next statement.
void bytesnach(const fs::path& datei, const std::vector<uint8_t>& inhalt)
{
    std::ofstream f(datei, std::ios::binary);
    f.write(reinterpret_cast<const char*>(inhalt.data()), static_cast<std::streamsize>(inhalt.size()));
}

Tbucheintrag neuereintrag(const std::string& nummer, const std::string& bemerkung)
{
    return testeintrag(nummer, bemerkung);
}

// The bytes of entry p (from 1) of a phone book file.
std::vector<uint8_t> eintragsbytes(const std::vector<uint8_t>& datei, int p)
{
    // Entry 1 starts right behind the header at 6, entry 2 at 6 + 372 = 378. There is no range
    // check: p must name a whole entry in the vector.
    const auto anfang = datei.begin() + 6 + (p - 1) * static_cast<long>(bucheintraggroesse);
    return {anfang, anfang + static_cast<long>(bucheintraggroesse)};
}

// Turns the entry's fixed array into a vector, so that it compares directly with the result of
// eintragsbytes.
std::vector<uint8_t> bytesvon(const Tbucheintrag& e) { return {e.bytes.begin(), e.bytes.end()}; }

using TelefonbuchTest = Verzeichnistest;

TEST_F(TelefonbuchTest, MissingOrUnreadableFileLeavesTheStoreAsItWas)
{
    Ttelefonbuch buch;
    EXPECT_FALSE(buch.buchladen(verzeichnis / "fehlt.CST"));
    EXPECT_EQ(buch.anzahl(), 0);

    // The failing loads are repeated on a filled store, because a load that cleared the store
    // before reading would go unnoticed on an empty one.
    ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));
    ASSERT_EQ(buch.anzahl(), 4);
    EXPECT_FALSE(buch.buchladen(verzeichnis / "fehlt.CST"));
    EXPECT_FALSE(buch.buchladen(verzeichnis));  // opens, but cannot be read
    EXPECT_EQ(buch.anzahl(), 4);
    EXPECT_EQ(buch.eintrag(4).nummer(), "0171 2");
}

TEST_F(TelefonbuchTest, LoadsTextsAndTariffsOfEveryEntry)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));
    ASSERT_EQ(buch.anzahl(), 4);
    // Entry 2 has both texts and is shown under its remark; entry 1 is shown under its number. The
    // expected strings are UTF-8, so the two bytes C3 BC stand for one ü.
    const Tbucheintrag e = buch.eintrag(2);
    EXPECT_EQ(e.nummer(), "089 123");
    EXPECT_EQ(e.bemerkung(), "B\xC3\xBCro K\xC3\xB6ln");
    EXPECT_EQ(e.anzeigetext(), "B\xC3\xBCro K\xC3\xB6ln");
    EXPECT_EQ(buch.eintrag(1).anzeigetext(), "089 123");

    const Tnummertarif t = e.tarif();
    // Times are seconds of the day and the end is inclusive: 8 * 3600 = 28800 to 18 * 3600 - 1 =
    // 64799, and a whole day is 0 to 86399.
    EXPECT_EQ(t.slot[0], (Tzeitabschnitt{0, 8 * 3600, 18 * 3600 - 1, 6000, 1200, 1200}));
    // An unused slot must read back equal to a default one.
    EXPECT_EQ(t.slot[1], Tzeitabschnitt{});
    EXPECT_EQ(t.slot[8], (Tzeitabschnitt{0, 0, 86399, 12000, 1200, 1200}));
    EXPECT_EQ(t.slot[9], (Tzeitabschnitt{1, 0, 86399, 18000, 1200, 1200}));
}

TEST_F(TelefonbuchTest, FindsTheLastEntryShownUnderTheText)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));
    struct Fall {
        std::string text;
        std::optional<int> position;
    };
    // The search compares the whole shown text exactly: neither case nor a trailing space is
    // forgiven, and an empty text finds nothing.
    const Fall faelle[] = {
        {"089 123", 1},           // entry 2 has this number too, but is shown under its remark
        {"B\xC3\xBCro K\xC3\xB6ln", 2},
        {"Mutti", 4},             // entries 3 and 4 share the remark: the later one
        {"0171 1", std::nullopt},           // a number behind a remark is not found
        {"mutti", std::nullopt},            // case counts
        {"Mutti ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(buch.eintragsuchen(f.text), f.position) << f.text;
}

TEST_F(TelefonbuchTest, SavingWithoutAChangeWritesTheSameBytes)
{
    // The second file has a length byte of 200, more than the text area holds. A save that rebuilt
    // entries from their decoded texts would write 80 there and fail.
    for (const char* name : {"beispiel.CST", "laenge200.CST"}) {
        Ttelefonbuch buch;
        ASSERT_TRUE(buch.buchladen(fixtures / name));
        ASSERT_TRUE(buch.buchspeichern(verzeichnis / name));
        EXPECT_EQ(bytesvon(verzeichnis / name), bytesvon(fixtures / name)) << name;
    }
}

// The texts are read from Windows-1252 and written back to it: read, set again and saved,
// a book with umlauts and the euro sign keeps every byte.
TEST_F(TelefonbuchTest, TextsWithUmlautsReadAsUtf8AndWriteBackTheSameBytes)
{
    Tbucheintrag roh;
    // 19 characters and so 19 bytes here; read as UTF-8 the same text takes 30 bytes. The stored
    // length must count the former.
    const std::string bemerkung1252 = "M\xFCller \xE4\xF6\xFC\xDF \x80 \x84Oma\x93";
    roh.bytes[0] = 4;
    // The literal is split because a hex escape takes in every hex digit that follows: "\x8012"
    // would be read as one character.
    std::copy_n("0\x80" "12", 4, roh.bytes.begin() + 1);
    roh.bytes[81] = static_cast<uint8_t>(bemerkung1252.size());
    std::copy(bemerkung1252.begin(), bemerkung1252.end(), roh.bytes.begin() + 82);
    std::vector<uint8_t> datei = {0xD0, 0x07, 0, 0, 1, 0};
    datei.insert(datei.end(), roh.bytes.begin(), roh.bytes.end());
    bytesnach(verzeichnis / "alt.CST", datei);

    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(verzeichnis / "alt.CST"));
    Tbucheintrag e = buch.eintrag(1);
    EXPECT_EQ(e.bemerkung(), "M\xC3\xBCller \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F \xE2\x82\xAC \xE2\x80\x9EOma\xE2\x80\x9C");
    EXPECT_EQ(e.nummer(), "0\xE2\x82\xAC" "12");
    // Setting the texts again forces the way back from UTF-8 to Windows-1252. Without it the save
    // would write the loaded bytes and prove nothing about the encoding.
    e.setzbemerkung(e.bemerkung());
    e.setznummer(e.nummer());
    // The entry is a copy, so changes reach the book through setzeintrag.
    buch.setzeintrag(1, e);
    ASSERT_TRUE(buch.buchspeichern(verzeichnis / "neu.CST"));
    EXPECT_EQ(bytesvon(verzeichnis / "neu.CST"), datei);
}

// 80 characters, not bytes; a character that Windows-1252 lacks is stored as '?', so the
// entry read back is the one the list shows after the save.
TEST(Bucheintrag, TextsAreCutToEightyCharactersAndMissingCharactersBecomeQuestionMarks)
{
    std::string hundert;
    for (int i = 0; i < 100; ++i)
        hundert += "\xC3\xA4";
    Tbucheintrag e;
    e.setzbemerkung(hundert);
    // 100 times ä is 200 bytes of UTF-8. The cut after 80 characters leaves 160 bytes, stored as
    // 80 bytes of 0xE4. A cut after 80 bytes would keep just 40 characters.
    EXPECT_EQ(e.bemerkung(), hundert.substr(0, 160));
    EXPECT_EQ(e.bytes[81], 80);
    EXPECT_EQ(e.bytes[82], 0xE4);
    e.setznummer("030 \xC4\x80 1");  // U+0100, not in Windows-1252
    EXPECT_EQ(e.nummer(), "030 ? 1");
    // Byte 0 is the length and bytes 1 to 4 hold "030 ", so the replaced character is at 5. Its
    // two UTF-8 bytes became one.
    EXPECT_EQ(e.bytes[5], '?');
}

TEST_F(TelefonbuchTest, KennungIsNotCheckedAndWrittenAs2000)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "kennung1999.CST"));
    ASSERT_EQ(buch.anzahl(), 1);
    EXPECT_EQ(buch.eintrag(1).nummer(), "089 123");

    ASSERT_TRUE(buch.buchspeichern(verzeichnis / "neu.CST"));
    // The expected file is the source with its first two bytes replaced, so any other byte that
    // the save altered would show.
    std::vector<uint8_t> erwartet = bytesvon(fixtures / "kennung1999.CST");
    erwartet[0] = 0xD0;  // 2000 = 0x07D0
    erwartet[1] = 0x07;
    EXPECT_EQ(bytesvon(verzeichnis / "neu.CST"), erwartet);
}

// Taking the length byte at its word would read 200 bytes from offset 1, through the remark and
// into the tariffs. The reader stops at 80.
TEST_F(TelefonbuchTest, LengthByteAbove80ReadsOnlyTheTextArea)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "laenge200.CST"));
    ASSERT_EQ(buch.anzahl(), 1);
    const std::string achtzig(80, '0');
    EXPECT_EQ(buch.eintrag(1).nummer(), achtzig);
    EXPECT_EQ(buch.eintrag(1).anzeigetext(), achtzig);
    EXPECT_EQ(buch.eintragsuchen(achtzig), 1);
    // Reading leaves the byte alone; setting the number is what replaces it.
    EXPECT_EQ(buch.eintrag(1).bytes[0], 200);  // the raw byte stays for the next save
}

TEST_F(TelefonbuchTest, KeepsOnlyTheWholeEntriesTheFileHolds)
{
    std::vector<uint8_t> zweihundert = {0xD0, 0x07, 0, 0, 200, 0};
    for (int p = 1; p <= 200; ++p) {
        const Tbucheintrag e = neuereintrag("Nr " + std::to_string(p), "");
        zweihundert.insert(zweihundert.end(), e.bytes.begin(), e.bytes.end());
    }
    bytesnach(verzeichnis / "zweihundert.CST", zweihundert);
    // A count that says fewer than the file holds: the others are the user's entries too.
    std::vector<uint8_t> zaehltzuwenig = zweihundert;
    // The count now says 5 while 200 entries follow, and 200 are expected: the file's size
    // decides, not its count.
    zaehltzuwenig[4] = 5;
    bytesnach(verzeichnis / "zaehltzuwenig.CST", zaehltzuwenig);
    const std::vector<uint8_t> beispiel = bytesvon(fixtures / "beispiel.CST");
    // Three bytes are not even a whole header. The load still succeeds and gives an empty book,
    // unlike a file that cannot be read.
    bytesnach(verzeichnis / "kopf3.CST", {beispiel.begin(), beispiel.begin() + 3});
    // A header and 371 bytes, one short of an entry, so nothing is kept.
    bytesnach(verzeichnis / "ohneeintrag.CST", {beispiel.begin(), beispiel.begin() + 6 + 371});

    struct Fall {
        fs::path datei;
        int behalten;
        // The bytes that the kept entries must equal, by position. It points at vectors of this
        // test, which outlive the table.
        const std::vector<uint8_t>* quelle;
    };
    const Fall faelle[] = {
        {fixtures / "anzahl500.CST", 3, &beispiel},
        {fixtures / "abgeschnitten.CST", 2, &beispiel},
        {verzeichnis / "kopf3.CST", 0, &beispiel},
        {verzeichnis / "ohneeintrag.CST", 0, &beispiel},
        {verzeichnis / "zweihundert.CST", 200, &zweihundert},
        {verzeichnis / "zaehltzuwenig.CST", 200, &zweihundert},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei.filename().string());
        Ttelefonbuch buch;
        // Four entries are loaded first, so the cases that expect 0, 2 or 3 would fail if old
        // entries survived the second load.
        ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));  // replaced entirely, not merged
        ASSERT_TRUE(buch.buchladen(f.datei));
        ASSERT_EQ(buch.anzahl(), f.behalten);
        EXPECT_FALSE(buch.uebervoll());
        for (int p = 1; p <= f.behalten; ++p)
            EXPECT_EQ(bytesvon(buch.eintrag(p)), eintragsbytes(*f.quelle, p)) << p;

        ASSERT_TRUE(buch.buchspeichern(verzeichnis / "neu.CST"));
        const std::vector<uint8_t> neu = bytesvon(verzeichnis / "neu.CST");
        ASSERT_EQ(neu.size(), 6 + f.behalten * bucheintraggroesse);
        // The shift binds tighter than the bitwise or, so this is the low byte plus 256 times the
        // high byte. The save writes the number of entries kept, not the count it read: 3 for the
        // file that claimed 500.
        EXPECT_EQ(neu[4] | neu[5] << 8, f.behalten);
    }
}

TEST_F(TelefonbuchTest, PlaceholderRemarkForAnEntryWithoutNumberAndRemark)
{
    struct Fall {
        std::string nummer, bemerkung, anzeigetext;
    };
    const Fall faelle[] = {
        {"", "", platzhalterbemerkung},
        {"0221", "", "0221"},
        {"", "Oma", "Oma"},
    };
    // The placeholder goes into the remark, and just when both texts are empty. The number stays
    // empty, so the entry does not gain something that could be dialled.
    for (const Fall& f : faelle) {
        Tbucheintrag e = neuereintrag(f.nummer, f.bemerkung);
        platzhaltersetzen(e);
        EXPECT_EQ(e.anzeigetext(), f.anzeigetext);
        EXPECT_EQ(e.nummer(), f.nummer);
    }
    // 51 characters fit the 80 of the remark area, so the placeholder is stored uncut and can be
    // searched for in full.
    EXPECT_EQ(std::string(platzhalterbemerkung).size(), 51u);

    // A file written with such an entry gets the placeholder when it is read.
    Ttelefonbuch buch;
    buch.eintraganhaengen(neuereintrag("0221", ""));
    buch.eintraganhaengen(Tbucheintrag{});
    ASSERT_TRUE(buch.buchspeichern(verzeichnis / "leer.CST"));
    Ttelefonbuch gelesen;
    ASSERT_TRUE(gelesen.buchladen(verzeichnis / "leer.CST"));
    ASSERT_EQ(gelesen.anzahl(), 2);
    EXPECT_EQ(gelesen.eintrag(1).anzeigetext(), "0221");
    EXPECT_EQ(gelesen.eintrag(2).bemerkung(), platzhalterbemerkung);
    EXPECT_EQ(gelesen.eintragsuchen(platzhalterbemerkung), 2);
}

TEST_F(TelefonbuchTest, FullBookOf176EntriesRoundTrips)
{
    Ttelefonbuch buch;
    for (int p = 1; p <= maxeintraege; ++p) {
        // Odd entries get a remark and even ones are shown under their number, so both kinds make
        // the round trip and "0176" can be found as a shown text.
        Tbucheintrag e = neuereintrag("0" + std::to_string(p), p % 2 ? "Bemerkung " + std::to_string(p) : "");
        Tnummertarif t;
        // The last field of the last slot differs from entry to entry. It lies at the entry's very
        // end, where a wrong entry size or offset would show first.
        t.slot[9].preisfolgende = p;
        e.setztarif(t);
        buch.eintraganhaengen(e);
    }
    ASSERT_EQ(buch.anzahl(), maxeintraege);

    ASSERT_TRUE(buch.buchspeichern(verzeichnis / "voll.CST"));
    // 6 + 176 * 372 = 65478. One entry more would give 65850 and pass 65536.
    EXPECT_EQ(fs::file_size(verzeichnis / "voll.CST"), 65478u);
    Ttelefonbuch gelesen;
    ASSERT_TRUE(gelesen.buchladen(verzeichnis / "voll.CST"));
    ASSERT_EQ(gelesen.anzahl(), maxeintraege);
    for (int p = 1; p <= maxeintraege; ++p)
        ASSERT_EQ(bytesvon(gelesen.eintrag(p)), bytesvon(buch.eintrag(p))) << p;
    EXPECT_EQ(gelesen.eintragsuchen("0176"), 176);
    EXPECT_EQ(gelesen.eintrag(176).tarif().slot[9].preisfolgende, 176);
}

TEST_F(TelefonbuchTest, ABookBeyondTheEditorsCapacityKeepsEveryEntry)
{
    // 30,000 entries as another program or an older run may have written them.
    constexpr int anzahl = 30000;
    // 30000 is 0x7530, so the count is written as 0x30, 0x75.
    std::vector<uint8_t> datei = {0xD0, 0x07, 0, 0, anzahl & 0xFF, anzahl >> 8};
    for (int p = 1; p <= anzahl; ++p) {
        const Tbucheintrag e = neuereintrag("0" + std::to_string(p), "Eintrag " + std::to_string(p));
        datei.insert(datei.end(), e.bytes.begin(), e.bytes.end());
    }
    bytesnach(verzeichnis / "gross.CST", datei);
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(verzeichnis / "gross.CST"));
    ASSERT_EQ(buch.anzahl(), anzahl);
    // Entries 1990 to 1999 and 19900 to 19999 begin with the same text, yet the one that matches
    // it in full is returned alone.
    EXPECT_EQ(buch.eintraegefinden("Eintrag 199"), std::vector<int>{199});
    EXPECT_EQ(buch.eintragsuchen("Eintrag 30000"), 30000);
    ASSERT_TRUE(buch.buchspeichern(verzeichnis / "neu.CST"));
    EXPECT_EQ(bytesvon(verzeichnis / "neu.CST"), datei);

    // Two instances on such a book keep each other's change and every entry besides.
    const auto basis = buch.eintraege();
    Ttelefonbuch andere;
    ASSERT_TRUE(andere.buchladen(verzeichnis / "gross.CST"));
    // This deletion brings the file to 29,999 entries. The other store still holds entry 5, but
    // finds it in its base and missing from the file, and so drops it as well.
    andere.eintragloeschen(5);
    ASSERT_TRUE(andere.buchzusammenfuehrenundspeichern(verzeichnis / "gross.CST", basis));
    buch.eintraganhaengen(neuereintrag("0999", "Neu"));
    ASSERT_TRUE(buch.buchzusammenfuehrenundspeichern(verzeichnis / "gross.CST", basis));
    Ttelefonbuch gelesen;
    ASSERT_TRUE(gelesen.buchladen(verzeichnis / "gross.CST"));
    // 30,000 less the deleted entry plus the appended one is 30,000 again, with "Neu" at the last
    // position.
    EXPECT_EQ(gelesen.anzahl(), anzahl);
    EXPECT_EQ(gelesen.eintragsuchen("Eintrag 5"), std::nullopt);
    EXPECT_EQ(gelesen.eintragsuchen("Neu"), anzahl);

    // The file's 16-bit count is the one limit of the store.
    while (buch.anzahl() < dateieintraege)
        buch.eintraganhaengen(neuereintrag("1", ""));
    // Appending to a full store is ignored without an error; a caller has to compare anzahl to
    // notice.
    buch.eintraganhaengen(neuereintrag("2", ""));
    EXPECT_EQ(buch.anzahl(), dateieintraege);
    EXPECT_EQ(buch.eintragsuchen("2"), std::nullopt);
}

// A file of more entries than its count can name (made by another program): the first
// 65,535 are kept and the user is told that the others cannot be; at the next end (a
// save merged with the file) the kept ones are written with their count.
TEST_F(TelefonbuchTest, MoreEntriesThanTheCountCanNameKeepThoseItCanAndSaySo)
{
    // 65535 + 2 = 65537 is 0x10001. Its low 16 bits give the bytes 1 and 0. The mask on the second
    // byte is needed: 65537 >> 8 is 256, which does not fit a uint8_t in a braced list.
    constexpr int mehr = dateieintraege + 2;
    std::vector<uint8_t> datei = {0xD0, 0x07, 0, 0, mehr & 0xFF, (mehr >> 8) & 0xFF};  // the count wrapped: 1
    for (int p = 1; p <= mehr; ++p) {
        const Tbucheintrag e = neuereintrag("0" + std::to_string(p), "");
        datei.insert(datei.end(), e.bytes.begin(), e.bytes.end());
    }
    bytesnach(verzeichnis / "voll.CST", datei);
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(verzeichnis / "voll.CST"));
    ASSERT_EQ(buch.anzahl(), dateieintraege);
    EXPECT_TRUE(buch.uebervoll());
    // Numbers run from "01" to "065537", and the last one kept is "065535" at position 65535.
    EXPECT_EQ(buch.eintragsuchen("0" + std::to_string(dateieintraege)), dateieintraege);
    EXPECT_EQ(kapazitaetshinweis(buch),
              "Das Telefonbuch enth\u00e4lt mehr als 65535 Eintr\u00e4ge. Die Datei kann nur 65535 behalten: Die "
              "ersten 65535 lassen sich w\u00e4hlen, bearbeiten und l\u00f6schen, die \u00fcbrigen fehlen beim "
              "n\u00e4chsten Speichern.");

    // The base equals the store, so no change of the user's is merged. The two surplus entries of
    // the file must not push out kept ones or overflow the count.
    ASSERT_TRUE(buch.buchzusammenfuehrenundspeichern(verzeichnis / "voll.CST", buch.eintraege()));
    const std::vector<uint8_t> neu = bytesvon(verzeichnis / "voll.CST");
    ASSERT_EQ(neu.size(), 6 + std::size_t{dateieintraege} * bucheintraggroesse);
    EXPECT_EQ(neu[4] | neu[5] << 8, dateieintraege);
    // The saved file is two entries shorter than the original; the comparison runs over the saved
    // length and leaves those two out.
    EXPECT_TRUE(std::equal(neu.begin() + 6, neu.end(), datei.begin() + 6));
    Ttelefonbuch gelesen;
    ASSERT_TRUE(gelesen.buchladen(verzeichnis / "voll.CST"));
    EXPECT_FALSE(gelesen.uebervoll());
    // rfind with position 0 tests for a beginning. A book of exactly 65535 entries is no longer
    // overfull but still gets a notice, while the three entries further down get none.
    EXPECT_EQ(kapazitaetshinweis(gelesen).rfind("Das Telefonbuch enth\u00e4lt 65535 Eintr\u00e4ge.", 0), 0u);

    // A count that says fewer at the next end: every entry stays, under the right count.
    std::vector<uint8_t> wenige = {0xD0, 0x07, 0, 0, 1, 0};
    for (const char* n : {"030 1", "030 2", "030 3"}) {
        const Tbucheintrag e = neuereintrag(n, "");
        wenige.insert(wenige.end(), e.bytes.begin(), e.bytes.end());
    }
    bytesnach(verzeichnis / "wenige.CST", wenige);
    Ttelefonbuch drei;
    ASSERT_TRUE(drei.buchladen(verzeichnis / "wenige.CST"));
    EXPECT_EQ(kapazitaetshinweis(drei), "");
    ASSERT_TRUE(drei.buchzusammenfuehrenundspeichern(verzeichnis / "wenige.CST", drei.eintraege()));
    // Correcting the count from 1 to 3 is the one difference expected between the file as made and
    // as saved.
    wenige[4] = 3;
    EXPECT_EQ(bytesvon(verzeichnis / "wenige.CST"), wenige);
}

TEST_F(TelefonbuchTest, EmptyStoreIsWrittenAsSixBytes)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchspeichern(verzeichnis / "leer.CST"));
    EXPECT_EQ(bytesvon(verzeichnis / "leer.CST"), (std::vector<uint8_t>{0xD0, 0x07, 0, 0, 0, 0}));
}

TEST_F(TelefonbuchTest, DeleteMovesTheRestForward)
{
    Ttelefonbuch buch;
    for (const char* n : {"1", "2", "3", "4", "5"})
        buch.eintraganhaengen(neuereintrag(n, ""));
    // Joins the one-digit numbers in book order, so a single string shows both which entries are
    // left and their sequence.
    const auto nummern = [&buch] {
        std::string s;
        for (int p = 1; p <= buch.anzahl(); ++p)
            s += buch.eintrag(p).nummer();
        return s;
    };
    buch.eintragloeschen(2);
    EXPECT_EQ(nummern(), "1345");
    // Positions close up after a deletion: with 1345 left, position 4 holds "5". After this call 4
    // is out of range, and the same call below does nothing.
    buch.eintragloeschen(4);  // the last one
    EXPECT_EQ(nummern(), "134");
    buch.eintragloeschen(0);
    buch.eintragloeschen(4);
    buch.eintragloeschen(-1);  // outside 1 to anzahl
    EXPECT_EQ(nummern(), "134");
    buch.eintragloeschen(1);
    EXPECT_EQ(nummern(), "34");
}

TEST_F(TelefonbuchTest, EditingAnEntryKeepsItsOtherBytes)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));
    Tbucheintrag e = buch.eintrag(3);
    // 100 digits are cut to 80, and the length byte must say 80 too.
    e.setznummer(std::string(100, '7'));
    e.setzbemerkung("Vati");
    buch.setzeintrag(3, e);

    const Tbucheintrag neu = buch.eintrag(3);
    EXPECT_EQ(neu.nummer(), std::string(80, '7'));
    EXPECT_EQ(neu.bytes[0], 80);
    EXPECT_EQ(neu.anzeigetext(), "Vati");
    EXPECT_EQ(buch.eintragsuchen("Mutti"), 4);
    // Behind the new remark the area keeps what the file held there.
    const std::vector<uint8_t> alt = eintragsbytes(bytesvon(fixtures / "beispiel.CST"), 3);
    // The remark's text starts at 82 and "Vati" fills 82 to 85. Byte 86 still holds the last
    // letter of the old "Mutti", because setting a text writes its own length and no padding.
    EXPECT_EQ(neu.bytes[81 + 1 + 4], alt[81 + 1 + 4]);
    EXPECT_TRUE(std::equal(alt.begin() + 162, alt.end(), neu.bytes.begin() + 162));

    Tnummertarif t;
    t.slot[0].fw = 1;
    t.slot[9].preisfolgende = 0x01020304;
    e.setztarif(t);
    EXPECT_EQ(e.bytes[162], 1);
    // Slot 9 starts at 162 + 9 * 21 = 351 and its preisfolgende at 351 + 17 = 368. The value is
    // stored low byte first: 0x04 at 368, up to 0x01 at 371, the entry's last byte.
    EXPECT_EQ(e.bytes[162 + 9 * 21 + 17], 0x04);
    EXPECT_EQ(e.bytes[371], 0x01);
    EXPECT_EQ(e.tarif(), t);
}

TEST_F(TelefonbuchTest, FailedSaveReportsFalseAndKeepsTheOldFile)
{
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));

    // Each failure says why.
    EXPECT_EQ(buch.buchspeichern(verzeichnis / "fehlt" / "kostometer.CST").grund(),
              "Datei oder Verzeichnis nicht gefunden");
    EXPECT_FALSE(fs::exists(verzeichnis / "fehlt"));

    // A plain file used as a directory in the path gives a different reason from a missing
    // directory.
    bytesnach(verzeichnis / "datei", {1, 2, 3});
    EXPECT_EQ(buch.buchspeichern(verzeichnis / "datei" / "kostometer.CST").grund(),
              "Ist kein Verzeichnis");

    // A directory in the file's place: the new file is written, the rename fails.
    fs::create_directory(verzeichnis / "kostometer.CST");
    const Tergebnis r = buch.buchspeichern(verzeichnis / "kostometer.CST");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.grund(), "Ist ein Verzeichnis");
    EXPECT_TRUE(fs::is_directory(verzeichnis / "kostometer.CST"));
    // Listing the whole directory shows a leftover file whatever its name, so the test need not
    // know how temporary files are called.
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(verzeichnis))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    EXPECT_EQ(namen, (std::vector<std::string>{"datei", "kostometer.CST"}));  // no temp file left
}

TEST_F(TelefonbuchTest, SaveIntoAReadOnlyDirectoryFails)
{
    // Permission bits do not hold root back, so the save would succeed and the test would fail for
    // no fault of the store.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory";
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "beispiel.CST"));
    const fs::path geschuetzt = verzeichnis / "geschuetzt";
    fs::create_directory(geschuetzt);
    // The file in place holds one entry and the store to be saved four, so a write that got
    // through would change the bytes.
    Ttelefonbuch klein;
    klein.eintraganhaengen(neuereintrag("1", ""));
    ASSERT_TRUE(klein.buchspeichern(geschuetzt / "kostometer.CST"));
    const std::vector<uint8_t> vorher = bytesvon(geschuetzt / "kostometer.CST");
    // Read and execute still let the old file be reached, but no file can be created, renamed or
    // removed in the directory.
    fs::permissions(geschuetzt, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(buch.buchspeichern(geschuetzt / "kostometer.CST"));
    // Write permission must come back, or the contents could not be removed afterwards. The check
    // above is an EXPECT, so this line is reached even when that check fails.
    fs::permissions(geschuetzt, fs::perms::owner_all);
    EXPECT_EQ(bytesvon(geschuetzt / "kostometer.CST"), vorher);
}

TEST_F(TelefonbuchTest, SaveReplacesTheOldFileAndKeepsItsPermissions)
{
    const fs::path datei = verzeichnis / "kostometer.CST";
    // The old content is longer than the new 6 + 372 = 378 bytes, so a save that overwrote without
    // shortening would leave a tail.
    bytesnach(datei, std::vector<uint8_t>(5000, 0xEE));
    fs::permissions(datei, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Ttelefonbuch buch;
    ASSERT_TRUE(buch.buchladen(fixtures / "kennung1999.CST"));
    ASSERT_TRUE(buch.buchspeichern(datei));
    EXPECT_EQ(fs::file_size(datei), 6 + bucheintraggroesse);
    EXPECT_EQ(fs::status(datei).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Through a link the file it points at is replaced, and the link stays.
    fs::create_symlink(datei, verzeichnis / "verweis.CST");
    // An empty book makes a file of 6 bytes, which tells the new content of the link's target from
    // the 378 bytes before.
    Ttelefonbuch leer;
    ASSERT_TRUE(leer.buchspeichern(verzeichnis / "verweis.CST"));
    EXPECT_TRUE(fs::is_symlink(verzeichnis / "verweis.CST"));
    EXPECT_EQ(fs::file_size(datei), 6u);
}

}  // namespace

namespace {

Tbucheintrag mitnummer(const std::string& nummer)
{
    Tbucheintrag e;
    e.setznummer(nummer);
    return e;
}

// EXPECT is used because ASSERT returns without a value and does not compile in a function that
// returns one. After a failed load the list is empty and the caller's comparison fails as well.
std::vector<std::string> nummern(const std::filesystem::path& datei)
{
    Ttelefonbuch b;
    EXPECT_TRUE(b.buchladen(datei));
    std::vector<std::string> n;
    for (int p = 1; p <= b.anzahl(); ++p)
        n.push_back(b.eintrag(p).nummer());
    return n;
}

// Two instances of the meter, each with the book as it read it at its start.
TEST(TelefonbuchZweiInstanzen, EachKeepsTheEntriesTheOtherAdded)
{
    const std::filesystem::path ordner = std::filesystem::path(::testing::TempDir()) / "zweiinstanzen";
    // A failed ASSERT leaves the test before its clean-up at the end, so remains of an earlier run
    // are removed first.
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    const std::filesystem::path datei = ordner / "kostometer.CST";
    {
        Ttelefonbuch start;
        start.eintraganhaengen(mitnummer("111"));
        start.eintraganhaengen(mitnummer("222"));
        ASSERT_TRUE(start.buchspeichern(datei));
    }
    Ttelefonbuch erste, zweite;
    ASSERT_TRUE(erste.buchladen(datei));
    ASSERT_TRUE(zweite.buchladen(datei));
    // The base is what the instance last knew of the file, and must be taken before its own
    // changes. Held against it, an entry missing on one side was deleted there and an entry
    // unknown to it was added.
    const auto basiserste = erste.eintraege();
    const auto basiszweite = zweite.eintraege();

    erste.eintraganhaengen(mitnummer("333"));
    ASSERT_TRUE(erste.buchzusammenfuehrenundspeichern(datei, basiserste));
    zweite.eintragloeschen(1);  // 111 goes
    zweite.eintraganhaengen(mitnummer("444"));
    ASSERT_TRUE(zweite.buchzusammenfuehrenundspeichern(datei, basiszweite));
    // The second store's own entries come first in their order (222, 444), followed by what the
    // file has beyond the base (333).
    EXPECT_EQ(nummern(datei), (std::vector<std::string>{"222", "444", "333"}))
        << "333 of the other instance kept, 111 deleted by this one stays deleted";

    // Saved again over what it last wrote, the first takes in 444 and honours the other's
    // deletion of 111, which it had left as it was.
    ASSERT_TRUE(erste.buchzusammenfuehrenundspeichern(datei, erste.eintraege()));
    EXPECT_EQ(nummern(datei), (std::vector<std::string>{"222", "333", "444"}));

    // An entry the other instance edited is taken in its new form, not kept twice.
    Ttelefonbuch dritte, vierte;
    ASSERT_TRUE(dritte.buchladen(datei));
    ASSERT_TRUE(vierte.buchladen(datei));
    const auto basisdritte = dritte.eintraege();
    const auto basisvierte = vierte.eintraege();
    // To the merge an edit is a deletion and an addition. The fourth store drops 222, which is in
    // its base but gone from the file, and takes in 2222 as new, behind its own 555.
    dritte.setzeintrag(1, mitnummer("2222"));
    ASSERT_TRUE(dritte.buchzusammenfuehrenundspeichern(datei, basisdritte));
    vierte.eintraganhaengen(mitnummer("555"));
    ASSERT_TRUE(vierte.buchzusammenfuehrenundspeichern(datei, basisvierte));
    EXPECT_EQ(nummern(datei), (std::vector<std::string>{"333", "444", "555", "2222"}));
    std::filesystem::remove_all(ordner);
}

}  // namespace

namespace {

TEST(Einzigereintrag, TheEntryATypedTextNamesOrWhyThereIsNone)
{
    Ttelefonbuch buch;
    const auto anhaengen = [&buch](const std::string& nummer, const std::string& bemerkung) {
        buch.eintraganhaengen(testeintrag(nummer, bemerkung));
    };
    anhaengen("030/123 45-67", "Oma");
    anhaengen("089 1", "M\xC3\xBCller");
    anhaengen("089 2", "OMA");
    anhaengen("0221 9", "");
    // Here, unlike in eintragsuchen, case and the separators in a number do not count, and a
    // number is found behind a remark. Several matches are refused and listed with their numbers.
    // Part of a number is no match.
    const struct { const char* text; int position; const char* grund; } faelle[] = {
        {"M\xC3\xBCLLER", 2, ""},
        {"030 1234567", 1, ""},
        {"030.1234567", 1, ""},
        {"0221 9", 4, ""},
        {"oma", 0, "\xE2\x80\x9Eoma\xE2\x80\x9C passt auf mehrere Eintr\xC3\xA4ge: Oma (030/123 45-67), OMA (089 2)"},
        {"030", 0, "kein Eintrag \xE2\x80\x9E" "030\xE2\x80\x9C im Telefonbuch"},
    };
    for (const auto& f : faelle) {
        const Twert<int> t = buch.eintragfinden(f.text);
        // Positions start at 1, so 0 can stand for no entry in the table. A found entry must carry
        // an empty reason.
        EXPECT_EQ(t ? *t : 0, f.position) << f.text;
        EXPECT_EQ(t.grund(), f.grund) << f.text;
    }
}

}  // namespace

namespace {

// The number of a call a softphone or a modem reports chooses its entry.
TEST(Nummernsuche, TheFirstEntryWithTheNumberAsDialled)
{
    Ttelefonbuch buch;
    // Entries 1 and 3 have the same digits, so the first must win. Entries 4 and 5 are there to be
    // missed: a search for "0190x" or for an empty number would find them if texts were simply
    // compared.
    for (const auto& [nummer, bemerkung] : std::initializer_list<std::pair<const char*, const char*>>{
             {"030/123 45-67", "Oma"}, {"+49 89 1", "M\xC3\xBCnchen"}, {"030 1234567", "Oma doppelt"}, {"0190 x", ""},
             {"", "ohne Nummer"}})
        buch.eintraganhaengen(testeintrag(nummer, bemerkung));
    // Both sides are brought to one form before they are compared: +49 or 0049 becomes 0, so
    // "0049891" and the stored "+49 89 1" both amount to 0891.
    const std::pair<const char*, std::optional<int>> faelle[] = {
        {"0301234567", 1},
        {"0049301234567", 1},   // the country code as a softphone reports it
        {"+49 30 1234567", 1},
        {"0891", 2},             // an entry written with +49 found by the trunk prefix
        {"0049891", 2},
        {"030123456", std::nullopt},        // a prefix of a number is another number
        {"0190x", std::nullopt},            // letters are no number to find
        {"", std::nullopt},
        {"Oma", std::nullopt},              // remarks do not count
    };
    for (const auto& [nummer, position] : faelle)
        EXPECT_EQ(buch.nummernsuchen(nummer), position) << nummer;
}

}  // namespace
