/*
 * Turns the text of a month file into CSV or HTML and finds the file that a month's name stands
 * for. The bytes are cut into lines, and each entry line becomes a Tprotokollzeile that keeps its
 * Windows-1252 texts. Both writers take their cells from spalten, which converts them to UTF-8,
 * and then escape them in their own way.
 */
#include "app/protokollexport.h"

#include "calllog/protokoll.h"
#include "calllog/protokollansicht.h"
#include "util/cp1252.h"

namespace {

constexpr std::string_view modemvermerk = "   MODEM";
constexpr std::string_view eintragsabstand = "  ";

const char* const spaltennamen[] = {"Datum", "Beginn", "Ende", "Dauer", "Kosten", "Gesamt", "Modem", "Eintrag"};

std::string csvfeld(const std::string& utf8)
{
    // Only a field that would break the row is quoted: a;b becomes "a;b", and a"b becomes "a""b".
    if (utf8.find_first_of(";\"\r\n") == std::string::npos)
        return utf8;
    std::string f = "\"";
    for (char c : utf8)
        f += c == '"' ? std::string("\"\"") : std::string(1, c);
    return f + "\"";
}

std::string htmlfeld(const std::string& utf8)
{
    std::string f;
    // Going byte by byte is sound in UTF-8, as the bytes of a multi-byte character are never equal
    // to an ASCII one.
    for (char c : utf8) {
        switch (c) {
        case '&': f += "&amp;"; break;
        case '<': f += "&lt;"; break;
        case '>': f += "&gt;"; break;
        case '"': f += "&quot;"; break;
        default: f += c;
        }
    }
    return f;
}

// The cells come in the order of spaltennamen: the six fields, the modem mark, the entry. A column
// added to one must be added to the other.
std::vector<std::string> spalten(const Tprotokollzeile& z)
{
    std::vector<std::string> s;
    for (const std::string& f : z.felder)
        s.push_back(cp1252zuutf8(f));
    s.push_back(z.modem ? "MODEM" : "");
    s.push_back(cp1252zuutf8(z.eintrag));
    return s;
}

}  // namespace

std::optional<Tprotokollzeile> protokollzeilelesen(std::string_view zeile)
{
    if (!zeile.empty() && zeile.back() == '\r')
        zeile.remove_suffix(1);
    Tprotokollzeile z;
    size_t i = 0;
    for (std::string& feld : z.felder) {
        while (i < zeile.size() && zeile[i] == ' ')
            ++i;
        const size_t anfang = i;
        while (i < zeile.size() && zeile[i] != ' ')
            ++i;
        // The line ended before its sixth field.
        if (i == anfang)
            return std::nullopt;
        feld = std::string(zeile.substr(anfang, i - anfang));
    }
    // The heading has the same six words; an entry line's date has its points.
    if (z.felder[0].find('.') == std::string::npos)
        return std::nullopt;
    // The rest keeps its leading blanks, since they tell the modem mark from an entry's name: "
    // MODEM  Amt" gives the mark and "Amt", while "  Amt" gives "Amt" alone.
    std::string_view rest = zeile.substr(i);
    if (rest.substr(0, modemvermerk.size()) == modemvermerk &&
        (rest.size() == modemvermerk.size() || rest[modemvermerk.size()] == ' ')) {
        z.modem = true;
        rest.remove_prefix(modemvermerk.size());
    }
    // Just the two separating blanks go; further ones belong to the entry's name.
    if (rest.substr(0, eintragsabstand.size()) == eintragsabstand)
        rest.remove_prefix(eintragsabstand.size());
    z.eintrag = std::string(rest);
    return z;
}

std::vector<Tprotokollzeile> protokollzeilen(std::string_view inhalt)
{
    std::vector<Tprotokollzeile> zeilen;
    while (!inhalt.empty()) {
        const size_t lf = inhalt.find('\n');
        // Without a line feed lf is npos and substr takes all that is left, so a last line lacking
        // its end is read too.
        if (auto z = protokollzeilelesen(inhalt.substr(0, lf)))
            zeilen.push_back(std::move(*z));
        if (lf == std::string_view::npos)
            break;
        inhalt.remove_prefix(lf + 1);
    }
    return zeilen;
}

std::string protokollcsv(const std::vector<Tprotokollzeile>& zeilen)
{
    std::string text;
    for (size_t i = 0; i < std::size(spaltennamen); ++i)
        text += std::string(i ? ";" : "") + spaltennamen[i];
    text += "\r\n";
    for (const Tprotokollzeile& z : zeilen) {
        const auto s = spalten(z);
        for (size_t i = 0; i < s.size(); ++i)
            text += (i ? ";" : "") + csvfeld(s[i]);
        text += "\r\n";
    }
    return text;
}

std::string protokollhtml(const std::string& titel, const std::vector<Tprotokollzeile>& zeilen)
{
    std::string text = "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                       htmlfeld(titel) + "</title>\n</head>\n<body>\n<h1>" + htmlfeld(titel) +
                       "</h1>\n<table>\n<tr>";
    for (const char* name : spaltennamen)
        text += std::string("<th>") + name + "</th>";
    text += "</tr>\n";
    for (const Tprotokollzeile& z : zeilen) {
        text += "<tr>";
        for (const std::string& f : spalten(z))
            text += "<td>" + htmlfeld(f) + "</td>";
        text += "</tr>\n";
    }
    return text + "</table>\n</body>\n</html>\n";
}

std::optional<std::string> monatsdateiname(const std::string& monat)
{
    // JJJJ-MM
    if (monat.size() == 7 && monat[4] == '-') {
        // "1996-03" is read digit by digit into jahr 1996 and m 3, skipping the dash at index 4.
        // Text of this shape that is no valid month is refused here and not tried as a file name.
        int jahr = 0, m = 0;
        for (int i = 0; i < 7; ++i) {
            if (i == 4)
                continue;
            if (monat[i] < '0' || monat[i] > '9')
                return std::nullopt;
            (i < 4 ? jahr : m) = (i < 4 ? jahr : m) * 10 + (monat[i] - '0');
        }
        if (m < 1 || m > 12)
            return std::nullopt;
        return ::monatsdatei(Tzeitpunkt{jahr, m, 1, 0, 0, 0, 0});
    }
    // A file name of the folder itself, never a path.
    if (monat.empty() || monat.find('/') != std::string::npos || monat == "." || monat == "..")
        return std::nullopt;
    // The check takes Windows-1252, but the name is handed back in UTF-8 as it came.
    if (!istmonatsdatei(utf8zucp1252(monat)))
        return std::nullopt;
    return monat;
}
