#include "calllog/protokollzeile.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdio>

#include "tariff/tariftabellen.h"
#include "util/cp1252.h"
#include "util/zeittext.h"

const char* const protokollkopf = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt";

namespace {

constexpr std::array<const char*, 12> langenamen = {
    "Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
constexpr std::array<const char*, 12> kurzenamen = {
    "Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
// The short names as the lines of the month files hold them, in Windows-1252.
constexpr std::array<const char*, 12> kurzenamen1252 = {
    "Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

bool ziffern(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), ziffer);
}

// Digits only, at most four of them (the callers check).
int zahlvon(std::string_view t)
{
    int wert = 0;
    for (char c : t)
        wert = wert * 10 + (c - '0');
    return wert;
}

// The next run of non-blanks from pos on; pos ends after it.
std::string_view feld(std::string_view zeile, size_t& pos)
{
    while (pos < zeile.size() && zeile[pos] == ' ')
        ++pos;
    const size_t anfang = pos;
    while (pos < zeile.size() && zeile[pos] != ' ')
        ++pos;
    return zeile.substr(anfang, pos - anfang);
}

// "05.Mär.1996"; the month also as digits, as a hand-edited file may hold it.
bool datumlesen(std::string_view t, int16_t& tag, int16_t& monat, int16_t& jahr)
{
    const size_t p1 = t.find('.');
    const size_t p2 = p1 == std::string_view::npos ? p1 : t.find('.', p1 + 1);
    if (p2 == std::string_view::npos)
        return false;
    const std::string_view tt = t.substr(0, p1), mm = t.substr(p1 + 1, p2 - p1 - 1),
                           jj = t.substr(p2 + 1);
    if (!ziffern(tt) || tt.size() > 2 || !ziffern(jj) || jj.size() != 4)
        return false;
    int m = 0;
    if (ziffern(mm) && mm.size() <= 2) {
        m = zahlvon(mm);
    } else {
        for (int k = 1; k <= 12 && m == 0; ++k)
            if (gleichohnefall(mm, kurzenamen1252[static_cast<size_t>(k - 1)], Faltung::ascii))
                m = k;
    }
    const int d = zahlvon(tt), y = zahlvon(jj);
    if (m < 1 || m > 12 || !datumgueltig(static_cast<int16_t>(d), static_cast<int16_t>(m),
                                         static_cast<int16_t>(y)))
        return false;
    tag = static_cast<int16_t>(d);
    monat = static_cast<int16_t>(m);
    jahr = static_cast<int16_t>(y);
    return true;
}

// "hh:mm:ss" with one or two digits each, a time of day.
bool uhrzeitlesen(std::string_view t, int32_t& sekunden)
{
    // The form the log writes, "hh:mm:ss", without the general walk.
    if (t.size() == 8 && t[2] == zeittrenner && t[5] == zeittrenner && ziffer(t[0]) &&
        ziffer(t[1]) && ziffer(t[3]) && ziffer(t[4]) && ziffer(t[6]) && ziffer(t[7])) {
        const int h = (t[0] - '0') * 10 + t[1] - '0', m = (t[3] - '0') * 10 + t[4] - '0',
                  s = (t[6] - '0') * 10 + t[7] - '0';
        if (h > 23 || m > 59 || s > 59)
            return false;
        sekunden = h * 3600 + m * 60 + s;
        return true;
    }
    int teile[3];
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        size_t ende = i < 2 ? t.find(zeittrenner, pos) : t.size();
        if (ende == std::string_view::npos)
            return false;
        std::string_view s = t.substr(pos, ende - pos);
        if (!ziffern(s) || s.size() > 2)
            return false;
        teile[i] = zahlvon(s);
        pos = ende + 1;
    }
    if (teile[0] > 23 || teile[1] > 59 || teile[2] > 59)
        return false;
    sekunden = teile[0] * 3600 + teile[1] * 60 + teile[2];
    return true;
}

// The cost column: an amount, or what the log writer once took for one.
bool kostenlesen(std::string_view t, Tbetrag& kosten)
{
    if (betraglesen(t, kosten))
        return true;
    const size_t erste = !t.empty() && t[0] == '-' ? 1 : 0;
    if (t.size() <= erste || !ziffer(t[erste]) || t.size() > 32)
        return false;
    // The writer's own amounts have at most 14 digits of DM; a text beyond them is no cost.
    const double dm = textzubetrag(std::string(t));
    if (!(std::fabs(dm) < 1e14))
        return false;
    kosten = Tbetrag::ausdm(dm);
    return true;
}

std::string zweistellig(int wert)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%02d", wert);
    return puffer;
}

std::string uhrzeit(int32_t sekunden)
{
    sekunden = ((sekunden % sekundenprotag) + sekundenprotag) % sekundenprotag;
    return zweistellig(sekunden / 3600) + zeittrenner + zweistellig(sekunden / 60 % 60) +
           zeittrenner + zweistellig(sekunden % 60);
}

// An entry stays one line: control characters of the entry text become blanks. It
// begins with no blank, so that the two blanks before it never make three and an entry
// "MODEM ..." is never taken for the mark; the reader drops those blanks alike.
std::string einzeilig(std::string text)
{
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127)
            c = ' ';
    }
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

}  // namespace

std::string langermonatsname(int monat)
{
    return monat >= 1 && monat <= 12 ? langenamen[static_cast<size_t>(monat - 1)] : "";
}

std::string kurzermonatsname(int monat)
{
    return monat >= 1 && monat <= 12 ? kurzenamen[static_cast<size_t>(monat - 1)] : "";
}

Tagnummer anrufstarttag(const Tanruf& a)
{
    const Tagnummer ende = datumzutagnummer(a.tag, a.monat, a.jahr);
    return ende >= 0 && a.beginn > a.ende ? ende - 1 : ende;
}

std::string anbietereintrag(const std::string& eintrag, const std::string& anbieter)
{
    return anbieter.empty() ? eintrag : eintrag + " \xC3\xBC" "ber " + anbieter;
}

Teintragsteile eintragsteile(std::string_view feld)
{
    static constexpr std::string_view ueber = " \xC3\xBC" "ber ";
    auto ganzereintrag = [](std::string_view t) {
        if (t.empty())
            return false;
        if (t.back() == ')')
            return true;
        for (const Ttarifzone z : allezonen)
            if (t == zonenname(z))
                return true;
        return std::all_of(t.begin(), t.end(), [](char c) { return ziffer(c) || std::string_view(" /-.()+").find(c) != std::string_view::npos; });
    };
    for (size_t p = feld.rfind(ueber); p != std::string_view::npos && p > 0; p = feld.rfind(ueber, p - 1)) {
        const std::string_view vorne = feld.substr(0, p), hinten = feld.substr(p + ueber.size());
        if (!hinten.empty() && ganzereintrag(vorne))
            return {vorne, hinten};
    }
    return {feld, {}};
}

bool istkopfzeile(std::string_view zeile)
{
    return zeile.substr(0, 11) == "Datum(Ende)";
}

bool betraglesen(std::string_view t, Tbetrag& betrag)
{
    const bool minus = !t.empty() && t[0] == '-';
    int64_t ganz = 0;
    int64_t bruch = 0;   // the first five decimals, in hundred-thousandths of a DM
    int stellen = 0, nachkomma = 0, ganzstellen = 0;
    bool trenner = false;
    for (size_t k = minus ? 1 : 0; k < t.size(); ++k) {
        const char c = t[k];
        if (ziffer(c)) {
            ++stellen;
            if (!trenner) {
                // Beyond 14 digits of DM no amount fits the hundredths of a Pfennig.
                if (++ganzstellen > 14)
                    return false;
                ganz = ganz * 10 + (c - '0');
            } else if (nachkomma < 5) {
                bruch = bruch * 10 + (c - '0');
                ++nachkomma;
            }
        } else if ((c == '.' || c == ',') && !trenner) {
            trenner = true;
        } else {
            return false;
        }
    }
    if (stellen == 0)
        return false;
    for (; nachkomma < 5; ++nachkomma)
        bruch *= 10;
    // Hundred-thousandths of a DM to hundredths of a Pfennig, the fifth decimal rounding.
    const int64_t wert = ganz * Tbetrag::jedm + (bruch + 5) / 10;
    betrag = {minus ? -wert : wert};
    return true;
}

bool anruflesen(std::string_view zeile, Tanruf& anruf)
{
    Tanruf a;
    size_t pos = 0;
    if (!datumlesen(feld(zeile, pos), a.tag, a.monat, a.jahr) ||
        !uhrzeitlesen(feld(zeile, pos), a.beginn) || !uhrzeitlesen(feld(zeile, pos), a.ende) ||
        !uhrzeitlesen(feld(zeile, pos), a.dauer))
        return false;
    const std::string_view kosten = feld(zeile, pos);
    if (kosten != "unb.") {
        if (!kostenlesen(kosten, a.kosten))
            return false;
        a.kostenbekannt = true;
    }
    if (!betraglesen(feld(zeile, pos), a.gesamt))
        return false;
    std::string_view rest = zeile.substr(pos);
    // The mark stands three blanks after the total; an entry only two.
    size_t blanks = 0;
    while (blanks < rest.size() && rest[blanks] == ' ')
        ++blanks;
    if (blanks >= 3 && rest.substr(blanks, 5) == "MODEM" &&
        (rest.size() == blanks + 5 || rest[blanks + 5] == ' ')) {
        a.modem = true;
        rest.remove_prefix(blanks + 5);
    }
    // The entry as the log writes it: a control character of a hand-edited line (a NUL,
    // a tab) reads as a blank, so it never reaches an export. The line's one text, read
    // from Windows-1252 here.
    std::string eintrag = einzeilig(cp1252zuutf8(rest));
    eintrag.erase(eintrag.find_last_not_of(' ') + 1);
    a.eintrag = std::move(eintrag);
    anruf = std::move(a);
    return true;
}

std::string anrufzeile(const Tanruf& a)
{
    char jahr[16];
    std::snprintf(jahr, sizeof jahr, "%04d", a.jahr);
    std::string zeile;
    zeile.reserve(64 + a.eintrag.size());
    zeile = zweistellig(a.tag) + "." + (a.monat >= 1 && a.monat <= 12 ? kurzenamen1252[static_cast<size_t>(a.monat - 1)] : "") + "." + jahr;
    zeile += "  " + uhrzeit(a.beginn);
    zeile += "  " + uhrzeit(a.ende);
    zeile += "  " + uhrzeit(a.dauer);
    zeile += "  " + (a.kostenbekannt ? linksauffuellen(betragtext(a.kosten), 4) : std::string("unb."));
    zeile += "  " + betragtext(a.gesamt);
    if (a.modem)
        zeile += "   MODEM";
    if (const std::string eintrag = einzeilig(a.eintrag); !eintrag.empty())
        zeile += "  " + utf8zucp1252(eintrag);
    return zeile;
}
