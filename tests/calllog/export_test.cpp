/*
 * Checks the CSV and HTML exports of a call list down to their bytes, along with the duration and
 * amount texts in them. Month text in Windows-1252 goes through monatsdatenlesen, and its anrufe
 * go on to csvexport or htmlexport, which must give UTF-8; a change in the line reader can
 * therefore fail these tests too. Other cases fill a Tanruf by hand. The tests share just the
 * constant month text and need no order.
 */
#include "calllog/export.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// One call with the MODEM mark and inner blanks, one with unknown cost and characters that both
// formats must escape, one with a single decimal and no entry. The literal is split after \xDF
// because the hex escape would otherwise take the "e" as a further digit.
const char* const monat =
    "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n"
    "05.M\xE4r.1996  09:58:00  10:03:00  00:05:00  0.46  12.57   MODEM  Tante   Erna (0221 12345)\r\n"
    "06.M\xE4r.1996  23:59:30  00:00:40  00:01:10  unb.  12.57  Gr\xFC\xDF" "e; \"Oma\" <&>\r\n"
    "07.M\xE4r.1996  01:00:00  01:00:01  00:00:01  1.2  13.77\r\n";

}  // namespace

TEST(Export, CsvBytes)
{
    const std::string csv = csvexport(monatsdatenlesen(monat).anrufe);
    EXPECT_EQ(csv,
              "\xEF\xBB\xBF"
              "Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag\r\n"
              "05.03.1996;09:58:00;10:03:00;00:05:00;0,46;12,57;MODEM;Tante   Erna (0221 12345)\r\n"
              "06.03.1996;23:59:30;00:00:40;00:01:10;;12,57;;\"Gr\xC3\xBC\xC3\x9F" "e; \"\"Oma\"\" <&>\"\r\n"
              "07.03.1996;01:00:00;01:00:01;00:00:01;1,20;13,77;;\r\n");
    // Without calls the byte order mark and the column headings still come out.
    EXPECT_EQ(csvexport({}), "\xEF\xBB\xBF" "Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag\r\n");

    Tanruf umbruch;
    umbruch.eintrag = "zwei\nZeilen";
    // The entry is the last field, so its closing quote stands right before CR LF; the inner LF is
    // kept as it is.
    EXPECT_NE(csvexport({umbruch}).find(";\"zwei\nZeilen\"\r\n"), std::string::npos);

    // An entry a spreadsheet would run as a formula stands as text.
    for (const auto& [eintrag, feld] : {std::pair{"=HYPERLINK(1)", "'=HYPERLINK(1)\r\n"},
                                        std::pair{"+49 30 1234", "'+49 30 1234\r\n"},
                                        std::pair{"@x;y", "\"'@x;y\"\r\n"},
                                        std::pair{"-2+3", "'-2+3\r\n"},
                                        std::pair{"\t=1", "'\t=1\r\n"},
                                        std::pair{"\r=1", "\"'\r=1\"\r\n"}}) {
        Tanruf formel;
        formel.eintrag = eintrag;
        const std::string csv = csvexport({formel});
        // Only the tail is compared, as the entry ends the row. The apostrophe goes inside the
        // quotes: @x;y becomes "'@x;y".
        EXPECT_EQ(csv.substr(csv.size() - std::string(feld).size()), feld) << eintrag;
    }
}

TEST(Export, HtmlEscapesAndTotals)
{
    const std::string html = htmlexport("Protokoll M\xC3\xA4rz 1996 <&>", monatsdatenlesen(monat).anrufe);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<h1>Protokoll M\xC3\xA4rz 1996 &lt;&amp;&gt;</h1>"), std::string::npos);
    EXPECT_NE(html.find("Gr\xC3\xBC\xC3\x9F" "e; &quot;Oma&quot; &lt;&amp;&gt;"), std::string::npos);
    // Covers title and entry at once, since both carry <&>.
    EXPECT_EQ(html.find("<&>"), std::string::npos);
    // 3 calls, 6:11 together, 0.46 + 1.20 known, one unknown.
    EXPECT_NE(html.find("<tfoot><tr><td colspan=\"3\">3 Gespr\xC3\xA4" "che</td><td class=\"z\">00:06:11</td>"
                        "<td class=\"z\">1,66</td><td colspan=\"3\">1 ohne bekannte Kosten</td>"),
              std::string::npos)
        << html;
    // Self-contained: nothing is loaded from elsewhere.
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("href="), std::string::npos);
}

TEST(Export, TextForms)
{
    EXPECT_EQ(sekundentext(0), "00:00:00");
    // Hours run on past 24 instead of wrapping into days.
    EXPECT_EQ(sekundentext(27 * 3600 + 5 * 60 + 9), "27:05:09");
    EXPECT_EQ(betragtext(Tbetrag::ausdm(12.565), Tbetragsart::komma), "12,57");
    // An amount that rounds to zero loses its minus sign.
    EXPECT_EQ(betragtext(Tbetrag::ausdm(-0.001), Tbetragsart::komma), "0,00");
    EXPECT_EQ(betragtext(Tbetrag::ausdm(1234.5), Tbetragsart::komma), "1234,50");
}

// A NUL or another control character typed into a month file by hand stays out of the
// export: it reads as a blank, as the log writes one.
TEST(Export, ControlCharactersOfAHandEditedLineStayOut)
{
    // The NULs are added as single characters because a C string literal would end at them.
    const std::string zeile =
        std::string("05.M\xE4r.1996  09:58:00  10:03:00  00:05:00  0.46  0.46  Oma") + '\0' + "Erna\x01(0221\x7F" +
        "12)" + '\0' + "\r\n";
    const std::vector<Tanruf> anrufe = monatsdatenlesen(zeile).anrufe;
    ASSERT_EQ(anrufe.size(), 1u);
    // The NUL before the line end became a blank too and was trimmed away.
    EXPECT_EQ(anrufe[0].eintrag, "Oma Erna (0221 12)");
    const std::string csv = csvexport(anrufe), html = htmlexport("Protokoll", anrufe);
    for (const std::string* bytes : {&csv, &html}) {
        EXPECT_EQ(bytes->find('\0'), std::string::npos);
        EXPECT_EQ(bytes->find('\x01'), std::string::npos);
        EXPECT_EQ(bytes->find('\x7F'), std::string::npos);
        EXPECT_NE(bytes->find("Oma Erna (0221 12)"), std::string::npos);
    }
}
