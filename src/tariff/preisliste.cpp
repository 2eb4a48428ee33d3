/*
 * Reads a price list from semicolon-separated text into providers, writes providers back in the
 * same form, and keeps such a list in a file. Reading goes line by line: the header fixes which
 * field holds which column, then a row is checked field by field and joined to its provider and
 * destination if it has no error, and at the end rows of one destination are compared for
 * overlaps. Errors are collected with line and column, and a single one withholds the whole list.
 * The writer produces the formats that the parsers accept, so both sides must change together.
 */
#include "tariff/preisliste.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>

#include "util/cp1252.h"
#include "util/datei.h"

// preislistetext writes this line and then its fields in this same order, so a column added or
// moved here must be moved there as well.
const char* const preislistenkopf = "Anbieter;Vorwahl;Ziel;Tage;Von;Bis;Preis;Takt;Einwahl;G\xC3\xBCltig ab;G\xC3\xBCltig bis";

namespace {

// The values index spaltennamen, pflicht and index_, so the order here must match both tables;
// spaltenzahl has to stay last because it gives their size.
enum Tspalte : int { anbieter, vorwahl, ziel, tage, von, bis, preis, takt, einwahl, gueltigab, gueltigbis, spaltenzahl };

// The columns' names; the ones a list must have.
constexpr std::array<const char*, spaltenzahl> spaltennamen = {
    "Anbieter", "Vorwahl", "Ziel", "Tage", "Von", "Bis", "Preis", "Takt", "Einwahl", "G\xC3\xBCltig ab", "G\xC3\xBCltig bis"};
constexpr std::array<bool, spaltenzahl> pflicht = {true, false, true, true, true, true, true, true, false, false, false};

constexpr size_t namenslaenge = 40;
constexpr size_t vorwahllaenge = 10;
constexpr size_t ziellaenge = 16;
constexpr int32_t laengstertakt = 3600;
constexpr int64_t hoechsterpreis = 100000 * preiseinheit;  // 1000 DM a minute or a call
constexpr int preisstellen = 4;  // decimals of a price

const std::string an = "\xE2\x80\x9E", ab = "\xE2\x80\x9C";  // „ “

bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

bool ziffern(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), ziffer);
}

std::string gefaltet(std::string_view t)
{
    return kleingeschrieben(t, Faltung::windows1252);
}

std::string_view getrimmt(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

// A field: its blanks around it dropped; one wholly in double quotes (as spreadsheets
// write a text) without them, a doubled quote inside read as one.
std::string feldtext(std::string_view roh)
{
    const std::string_view t = getrimmt(roh);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        return std::string(t);
    std::string f;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        f += t[i];
        // The first quote of a pair has just been copied, so the second is skipped. The bound i +
        // 2 keeps the closing quote from being taken as the second of a pair.
        if (t[i] == '"' && i + 2 < t.size() && t[i + 1] == '"')
            ++i;
    }
    return f;
}

std::vector<std::string> felder(std::string_view zeile)
{
    std::vector<std::string> f;
    for (;;) {
        const size_t s = zeile.find(';');
        f.push_back(feldtext(zeile.substr(0, s)));
        if (s == std::string_view::npos)
            return f;
        zeile.remove_prefix(s + 1);
    }
}

// "hh:mm" as a minute of the day, 0 to 1440.
std::optional<int16_t> zeitlesen(std::string_view t)
{
    const size_t p = t.find(':');
    // The hour may have one or two digits, the minute needs two: 8:00 reads as 480, 8:5 is
    // refused. The length test goes with the position of the colon, 4 = 1 + 3 for 8:00.
    if (p == std::string_view::npos || p == 0 || p > 2 || t.size() != p + 3 || !ziffern(t.substr(0, p)) ||
        !ziffern(t.substr(p + 1)))
        return std::nullopt;
    const int h = std::stoi(std::string(t.substr(0, p))), m = std::stoi(std::string(t.substr(p + 1)));
    if (m > 59 || h > 24 || (h == 24 && m > 0))
        return std::nullopt;
    return static_cast<int16_t>(h * 60 + m);
}

// An amount in Pfennig, decimal comma or point, as ten-thousandths of a Pfennig.
std::optional<int64_t> pfenniglesen(std::string_view t)
{
    int64_t ganz = 0, bruch = 0;
    int ganzstellen = 0, nachkomma = 0;
    bool trenner = false;
    for (const char c : t) {
        if (ziffer(c)) {
            if (!trenner) {
                // Nine digits before the separator keep ganz well inside 64 bits, so the check
                // against hoechsterpreis further down compares a true value and not an overflowed
                // one.
                if (++ganzstellen > 9)
                    return std::nullopt;
                ganz = ganz * 10 + (c - '0');
            } else {
                if (++nachkomma > preisstellen)
                    return std::nullopt;
                bruch = bruch * 10 + (c - '0');
            }
        } else if ((c == ',' || c == '.') && !trenner) {
            trenner = true;
        } else {
            return std::nullopt;
        }
    }
    if (ganzstellen == 0 && nachkomma == 0)
        return std::nullopt;
    // Brings the decimals to four places: 9,9 has bruch 9 after one digit, three more steps make
    // it 9000, and with ganz 9 the value is 99000.
    for (int k = nachkomma; k < preisstellen; ++k)
        bruch *= 10;
    const int64_t wert = ganz * preiseinheit + bruch;
    if (wert > hoechsterpreis)
        return std::nullopt;
    return wert;
}

std::optional<Ttakt> taktlesen(std::string_view t)
{
    const size_t s = t.find('/');
    if (s == std::string_view::npos)
        return std::nullopt;
    const std::string_view a = getrimmt(t.substr(0, s)), b = getrimmt(t.substr(s + 1));
    if (!ziffern(a) || !ziffern(b) || a.size() > 4 || b.size() > 4)
        return std::nullopt;
    const int32_t erster = std::stoi(std::string(a)), folgender = std::stoi(std::string(b));
    if (erster < 1 || folgender < 1 || erster > laengstertakt || folgender > laengstertakt)
        return std::nullopt;
    return Ttakt{erster, folgender};
}

// "JJJJ-MM-TT" as a day of the calendar.
std::optional<Tagnummer> datumlesen(std::string_view t)
{
    if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !ziffern(t.substr(0, 4)) || !ziffern(t.substr(5, 2)) ||
        !ziffern(t.substr(8, 2)))
        return std::nullopt;
    const Tagnummer n = datumzutagnummer(static_cast<int16_t>(std::stoi(std::string(t.substr(8, 2)))),
                                         static_cast<int16_t>(std::stoi(std::string(t.substr(5, 2)))),
                                         static_cast<int16_t>(std::stoi(std::string(t.substr(0, 4)))));
    if (n < 0)
        return std::nullopt;
    return n;
}

std::optional<Ttagart> tagartlesen(std::string_view t)
{
    for (const Ttagart a : {Ttagart::mofr, Ttagart::sa, Ttagart::so, Ttagart::saso, Ttagart::moso})
        if (gleichohnefall(t, tagarttext(a), Faltung::ascii))
            return a;
    return std::nullopt;
}

std::optional<Ttarifzone> zonelesen(std::string_view t)
{
    for (const Ttarifzone z : {Ttarifzone::city, Ttarifzone::r50, Ttarifzone::r200, Ttarifzone::fern})
        if (gleichohnefall(t, zonenname(z), Faltung::ascii))
            return z;
    return std::nullopt;
}

std::string zeittext(int16_t minute)
{
    char p[16];
    std::snprintf(p, sizeof p, "%02d:%02d", minute / 60, minute % 60);
    return p;
}

std::string datumtext(Tagnummer tag)
{
    if (tag < 0)
        return {};
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    char p[32];
    std::snprintf(p, sizeof p, "%04d-%02d-%02d", j, m, t);
    return p;
}

std::string zitat(const std::string& text)
{
    return an + text + ab;
}

// The day kinds as a set: working day, Saturday, Sunday or holiday.
constexpr uint8_t werktag = 1, samstag = 2, frei = 4;
// One bit per kind of day lets the days two rows share come from a single AND: Sa-So is 6 and So
// is 4, which share 4, while Mo-Fr with Sa gives 0.
uint8_t tagartmaske(Ttagart a)
{
    switch (a) {
    case Ttagart::mofr: return werktag;
    case Ttagart::sa: return samstag;
    case Ttagart::so: return frei;
    case Ttagart::saso: return samstag | frei;
    case Ttagart::moso: return werktag | samstag | frei;
    }
    return 0;
}

bool fensterschnitt(const Tpreiszeile& a, const Tpreiszeile& b)
{
    // Cuts a window into pieces that do not run over midnight: 22:00-06:00 becomes 1320 to 1440
    // and 0 to 360. With an end of 00:00 the second piece is 0 to 0, which is empty and meets
    // nothing.
    auto stuecke = [](const Tpreiszeile& z, std::array<std::pair<int, int>, 2>& s) {
        if (z.von < z.bis) {
            s[0] = {z.von, z.bis};
            return 1;
        }
        s[0] = {z.von, tagesminuten};
        s[1] = {0, z.bis};
        return 2;
    };
    std::array<std::pair<int, int>, 2> sa{}, sb{};
    const int na = stuecke(a, sa), nb = stuecke(b, sb);
    // The ends are exclusive, hence the strict comparison: 0 to 360 and 300 to 480 share 300 to
    // 360, but 0 to 360 and 360 to 480 merely touch.
    for (int i = 0; i < na; ++i)
        for (int k = 0; k < nb; ++k)
            if (std::max(sa[i].first, sb[k].first) < std::min(sa[i].second, sb[k].second))
                return true;
    return false;
}

// Within three weeks every kind of day comes round, even over Christmas and the new year.
constexpr Tagnummer allearten = 21;

// Whether two rows hold at one moment: a minute of a day that both their windows, their
// day kinds and their validity take in.
bool ueberschneiden(const Tpreiszeile& a, const Tpreiszeile& b)
{
    const uint8_t arten = tagartmaske(a.tage) & tagartmaske(b.tage);
    if (arten == 0 || !fensterschnitt(a, b))
        return false;
    // Both validities at once; -1 is open on that side.
    const Tagnummer von = std::max(a.ab, b.ab);
    // An open end is -1 and would win a plain minimum, so it is set aside first. The start needs
    // no such care, as -1 loses against any real day in the maximum.
    const Tagnummer bis = a.bisjetzt < 0 ? b.bisjetzt : b.bisjetzt < 0 ? a.bisjetzt : std::min(a.bisjetzt, b.bisjetzt);
    // With a side open in both rows the common span has no limit there and is taken to contain a
    // day of the shared kind.
    if (von < 0 || bis < 0)
        return true;
    if (von > bis)
        return false;
    if (bis - von + 1 >= allearten)
        return true;
    // A short span may lack the shared kind of day. Two rows that share working days alone, but
    // are both valid just on one Saturday, do not overlap.
    for (Tagnummer t = von; t <= bis; ++t) {
        const Ttagesart art = tagesart(t);
        const uint8_t m = art.frei ? frei : art.samstag ? samstag : werktag;
        if (arten & m)
            return true;
    }
    return false;
}

// A provider being read: what its rows said first, with the line that said it.
struct Tanbieterlesung {
    Tanbieter anbieter;
    // The line where the value was first given, for the message about a conflicting later row; 0
    // means not given yet, which works because lines count from 1.
    int vorwahlzeile = 0, taktzeile = 0, einwahlzeile = 0;
    // Runs parallel to anbieter.ziele and their zeilen: zeilennummern[d][i] is the line of row i
    // of destination d. Both must grow together, as ueberschneidungenpruefen indexes them alike.
    std::vector<std::vector<int>> zeilennummern;  // per destination, per row
};

// Holds the state of one reading. lesen moves the result out at its end and the header names pile
// up in kopfnamen_, so an object serves for one call; preislistelesen makes a fresh one each time.
class Tleser {
public:
    Tpreisliste lesen(std::string_view bytes);

private:
    void fehler(int zeile, int spalte, std::string text)
    {
        // Past the limit errors are counted and not stored, so the total is the stored number plus
        // weiterefehler.
        if (liste_.fehler.size() >= preislistenfehlergrenze) {
            ++liste_.weiterefehler;
            return;
        }
        Tpreislistenfehler f;
        f.zeile = zeile;
        f.spalte = spalte;
        if (spalte > 0 && static_cast<size_t>(spalte) <= kopfnamen_.size())
            f.spaltenname = kopfnamen_[static_cast<size_t>(spalte - 1)];
        f.text = std::move(text);
        liste_.fehler.push_back(std::move(f));
    }
    bool kopflesen(int zeile, std::string_view text);
    void zeilelesen(int zeile, std::string_view text);
    void ueberschneidungenpruefen();

    Tpreisliste liste_;
    std::array<int, spaltenzahl> index_{};  // field of each column, -1 when missing
    std::vector<std::string> kopfnamen_;    // UTF-8
    std::vector<Tanbieterlesung> anbieter_;
    // Maps to an index and not to a pointer, since anbieter_ may move its elements when it grows.
    std::map<std::string, size_t> namen_;   // folded name to its index
};

bool Tleser::kopflesen(int zeile, std::string_view text)
{
    index_.fill(-1);
    const std::vector<std::string> namen = felder(text);
    bool ok = true;
    for (size_t i = 0; i < namen.size(); ++i) {
        kopfnamen_.push_back(namen[i]);
        // The folded name makes the comparison blind to case. For gueltig ab, substr(3) drops gue
        // and the new start gives gültig ab.
        std::string n = gefaltet(namen[i]);
        // Without umlauts too, as a plain editor may write it.
        if (n.rfind("gueltig", 0) == 0)
            n = "g\xC3\xBC" + n.substr(3);
        for (int s = 0; s < spaltenzahl; ++s) {
            if (n != gefaltet(spaltennamen[static_cast<size_t>(s)]))
                continue;
            if (index_[static_cast<size_t>(s)] >= 0) {
                fehler(zeile, static_cast<int>(i) + 1, "die Spalte " + zitat(spaltennamen[static_cast<size_t>(s)]) +
                                                           " steht schon als Spalte " +
                                                           std::to_string(index_[static_cast<size_t>(s)] + 1) + " im Kopf");
                ok = false;
            }
            index_[static_cast<size_t>(s)] = static_cast<int>(i);
        }
    }
    for (int s = 0; s < spaltenzahl; ++s)
        if (pflicht[static_cast<size_t>(s)] && index_[static_cast<size_t>(s)] < 0) {
            fehler(zeile, 0, "die Kopfzeile nennt keine Spalte " + zitat(spaltennamen[static_cast<size_t>(s)]) +
                                 " (sie braucht Anbieter, Ziel, Tage, Von, Bis, Preis und Takt)");
            ok = false;
        }
    return ok;
}

void Tleser::zeilelesen(int zeile, std::string_view text)
{
    const std::vector<std::string> f = felder(text);
    auto wert = [&](Tspalte s) -> const std::string& {
        // wert returns a reference, so the empty text has to outlive the call. It stands in for a
        // column the header lacks and for a line with too few fields.
        static const std::string leer;
        const int i = index_[static_cast<size_t>(s)];
        return i >= 0 && static_cast<size_t>(i) < f.size() ? f[static_cast<size_t>(i)] : leer;
    };
    auto spalte = [&](Tspalte s) { return index_[static_cast<size_t>(s)] + 1; };
    // Both counts are needed: once the limit is reached the size of liste_.fehler stays the same
    // and a bad row would pass as good.
    const size_t vorher = liste_.fehler.size() + liste_.weiterefehler;
    // A field that is missing or does not read: "der Preis fehlt", "ungültiger Preis „9,x“".
    auto falsch = [&](Tspalte s, const std::string& was, const std::string& ungueltig, const std::string& form) {
        fehler(zeile, spalte(s), wert(s).empty() ? was + " fehlt" + form : ungueltig + " " + zitat(wert(s)) + form);
    };
    const std::string ung = "ung\xC3\xBCltig";

    // The provider's name.
    const std::string& name = wert(anbieter);
    // The cast matters where char is signed: the bytes of a UTF-8 umlaut would be negative there
    // and count as control characters.
    const bool namesteuer = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (name.empty())
        fehler(zeile, spalte(anbieter), "der Name des Anbieters fehlt");
    else if (namesteuer || zeichenzahl(name) > namenslaenge)
        fehler(zeile, spalte(anbieter), "ein Name hat h\xC3\xB6" "chstens " + std::to_string(namenslaenge) +
                                            " Zeichen und keine Steuerzeichen");
    else if (gleichohnefall(name, telekomname, Faltung::windows1252))
        fehler(zeile, spalte(anbieter), zitat(name) + " ist der eingebaute Tarif der Telekom, kein Anbieter der Liste");

    const std::string& vw = wert(vorwahl);
    if (!vw.empty() && (!ziffern(vw) || vw.size() > vorwahllaenge))
        falsch(vorwahl, "", ung + "e Vorwahl", " (nur Ziffern, h\xC3\xB6" "chstens " + std::to_string(vorwahllaenge) + ")");

    Tanbieterziel zielwert;
    const std::string& zt = wert(ziel);
    if (const auto zone = zonelesen(zt))
        zielwert.zone = zone;
    else if (!zt.empty() && zt[0] == '0' && ziffern(zt) && zt.size() <= ziellaenge)
        zielwert.vorwahl = zt;
    else
        falsch(ziel, "das Ziel", ung + "es Ziel", " (City, R50, R200, Fern oder eine Vorwahl, die mit 0 beginnt)");

    Tpreiszeile z;
    if (const auto a = tagartlesen(wert(tage)))
        z.tage = *a;
    else
        falsch(tage, "die Tage", ung + "e Tage", " (Mo-Fr, Sa, So, Sa-So oder Mo-So)");

    const auto v = zeitlesen(wert(von));
    if (v && *v < tagesminuten)
        z.von = *v;
    else
        falsch(von, "die Zeit", ung + "e Zeit", " (hh:mm, 00:00 bis 23:59)");
    const auto b = zeitlesen(wert(bis));
    if (b)
        z.bis = *b;
    else
        falsch(bis, "die Zeit", ung + "e Zeit", " (hh:mm, bis 24:00 f\xC3\xBCr das Ende des Tages)");
    // With equal bounds imfenster would hold all day, so 08:00-08:00 is refused. The remainder
    // treats 24:00 as 00:00, and 00:00-24:00 is the one such pair let through.
    if (v && b && *v == *b % tagesminuten && *v < tagesminuten && !(*v == 0 && *b == tagesminuten))
        fehler(zeile, spalte(bis), "Von und Bis sind gleich (den ganzen Tag: 00:00 bis 24:00)");

    if (const auto p = pfenniglesen(wert(preis)))
        z.preis = *p;
    else
        falsch(preis, "der Preis", ung + "er Preis", " (Pfennig je Minute, z. B. 9,9)");

    const auto tk = taktlesen(wert(takt));
    if (!tk)
        falsch(takt, "der Takt", ung + "er Takt", " (Sekunden erster/folgender Takt, z. B. 60/1, je 1 bis " +
                                     std::to_string(laengstertakt) + ")");
    // Stays empty when the row does not mention a fee, which differs from a fee of 0: the first
    // says nothing about the provider, the second can conflict with another row.
    std::optional<int64_t> fee;
    if (!wert(einwahl).empty()) {
        fee = pfenniglesen(wert(einwahl));
        if (!fee)
            falsch(einwahl, "", ung + "e Einwahl", " (Pfennig je Gespr\xC3\xA4" "ch, z. B. 5 oder 2,5)");
    }
    for (const auto& [s, feld] : {std::pair{gueltigab, &z.ab}, std::pair{gueltigbis, &z.bisjetzt}}) {
        if (wert(s).empty())
            continue;
        if (const auto d = datumlesen(wert(s)))
            *feld = *d;
        else
            falsch(s, "", ung + "es Datum", " (JJJJ-MM-TT)");
    }
    if (z.ab >= 0 && z.bisjetzt >= 0 && z.bisjetzt < z.ab)
        fehler(zeile, spalte(gueltigbis), "G\xC3\xBCltig bis liegt vor G\xC3\xBCltig ab");

    // A row with an error is dropped here as a whole. Beyond this point zielwert and z are
    // complete and tk has a value, which the dereferences below rely on.
    if (liste_.fehler.size() + liste_.weiterefehler != vorher)
        return;
    ++liste_.zeilen;

    // The row joins its provider and its destination.
    const std::string schluessel = gefaltet(name);
    // The index is that of the element about to be appended, so the push_back below must follow
    // whenever neu is true. Names that differ in case alone join one provider, spelled as in the
    // row that created it.
    auto [eintrag, neu] = namen_.try_emplace(schluessel, anbieter_.size());
    if (neu) {
        Tanbieterlesung l;
        l.anbieter.name = name;
        l.anbieter.takt = *tk;
        l.taktzeile = zeile;
        anbieter_.push_back(std::move(l));
    }
    Tanbieterlesung& l = anbieter_[eintrag->second];
    Tanbieter& a = l.anbieter;
    const std::string wer = "der Anbieter " + zitat(a.name);
    if (!vw.empty()) {
        if (a.vorwahl.empty()) {
            a.vorwahl = vw;
            l.vorwahlzeile = zeile;
        } else if (a.vorwahl != vw) {
            fehler(zeile, spalte(vorwahl), wer + " hat schon die Vorwahl " + a.vorwahl + " (Zeile " +
                                              std::to_string(l.vorwahlzeile) + "); ein Anbieter hat eine Vorwahl");
        }
    }
    if (!neu && *tk != a.takt)
        fehler(zeile, spalte(takt), wer + " hat schon den Takt " + takttext(a.takt) + " (Zeile " +
                                        std::to_string(l.taktzeile) + "); ein Anbieter hat einen Takt");
    if (fee) {
        // Asks for the line and not for the amount, because 0 is a fee that can be given: a row
        // with 0 followed by one with 5 is a conflict.
        if (l.einwahlzeile == 0) {
            a.einwahl = *fee;
            l.einwahlzeile = zeile;
        } else if (a.einwahl != *fee) {
            fehler(zeile, spalte(einwahl), wer + " hat schon die Einwahl " + pfennigtext(a.einwahl) + " Pf (Zeile " +
                                               std::to_string(l.einwahlzeile) + "); ein Anbieter hat eine Einwahl");
        }
    }
    auto ort = std::find_if(a.ziele.begin(), a.ziele.end(), [&](const Tanbieterziel& x) {
        return x.zone == zielwert.zone && x.vorwahl == zielwert.vorwahl;
    });
    // push_back may move the destinations, so ort is fetched anew afterwards. The empty entry in
    // zeilennummern keeps the two lists the same length.
    if (ort == a.ziele.end()) {
        a.ziele.push_back(zielwert);
        l.zeilennummern.emplace_back();
        ort = a.ziele.end() - 1;
    }
    // The row is added even if it conflicted above, so it still takes part in the overlap check;
    // the reported error keeps the list from being handed out.
    ort->zeilen.push_back(z);
    l.zeilennummern[static_cast<size_t>(ort - a.ziele.begin())].push_back(zeile);
}

void Tleser::ueberschneidungenpruefen()
{
    // Told at the later of the two lines, in the order of the lines.
    std::vector<Tpreislistenfehler> gefunden;
    for (const Tanbieterlesung& l : anbieter_)
        for (size_t d = 0; d < l.anbieter.ziele.size(); ++d) {
            const Tanbieterziel& ziel = l.anbieter.ziele[d];
            const std::vector<int>& nummern = l.zeilennummern[d];
            for (size_t j = 1; j < ziel.zeilen.size(); ++j)
                for (size_t i = 0; i < j; ++i)
                    if (ueberschneiden(ziel.zeilen[i], ziel.zeilen[j])) {
                        Tpreislistenfehler f;
                        f.zeile = nummern[j];
                        // Von is a required column and this check runs after a good header, so
                        // index_[von] is not -1.
                        f.spalte = index_[von] + 1;
                        f.spaltenname = kopfnamen_[static_cast<size_t>(index_[von])];
                        f.text = "gilt zu einer Zeit, zu der schon Zeile " + std::to_string(nummern[i]) + " gilt (" +
                                 zitat(l.anbieter.name) + ", Ziel " + zieltext(ziel) +
                                 "): Tage, Von, Bis und G\xC3\xBCltigkeit d\xC3\xBCrfen sich nicht \xC3\xBC" "berschneiden";
                        gefunden.push_back(std::move(f));
                        break;
                    }
        }
    std::stable_sort(gefunden.begin(), gefunden.end(),
                     [](const Tpreislistenfehler& a, const Tpreislistenfehler& b) { return a.zeile < b.zeile; });
    for (Tpreislistenfehler& f : gefunden)
        fehler(f.zeile, f.spalte, std::move(f.text));
}

Tpreisliste Tleser::lesen(std::string_view bytes)
{
    // UTF-8 with or without its mark, else Windows-1252.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Read into the texts that the month files can hold: a character that Windows-1252
    // lacks is a '?', as it will be in the log.
    const std::string text = utf8gueltig(bytes) ? cp1252ersetzt(bytes) : cp1252zuutf8(bytes);
    int nummer = 0;
    bool kopf = false, kopfok = false;
    size_t anfang = 0;
    // With no further line feed anfang is set past the end, which ends the loop. The equal sign
    // lets an empty text make one round, and a final line feed adds an empty line that is skipped.
    while (anfang <= text.size()) {
        const size_t lf = text.find('\n', anfang);
        std::string_view zeile = std::string_view(text).substr(anfang, lf == std::string::npos ? std::string::npos : lf - anfang);
        anfang = lf == std::string::npos ? text.size() + 1 : lf + 1;
        ++nummer;
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        // An empty line, or one of separators only, as spreadsheets write an empty row.
        if (zeile.find_first_not_of(" \t;") == std::string_view::npos)
            continue;
        if (!kopf) {
            kopf = true;
            kopfok = kopflesen(nummer, zeile);
            if (!kopfok)
                break;
            continue;
        }
        zeilelesen(nummer, zeile);
    }
    if (!kopf)
        fehler(1, 0, std::string("die Datei hat keine Kopfzeile (") + preislistenkopf + ")");
    if (kopfok)
        ueberschneidungenpruefen();
    // Overlaps were added after all row errors, so the two kinds are merged by line here. Errors
    // of one line keep the order in which they were found.
    std::stable_sort(liste_.fehler.begin(), liste_.fehler.end(),
                     [](const Tpreislistenfehler& a, const Tpreislistenfehler& b) { return a.zeile < b.zeile; });
    if (liste_.ok())
        for (Tanbieterlesung& l : anbieter_)
            liste_.anbieter.push_back(std::move(l.anbieter));
    return std::move(liste_);
}

std::string feldschreiben(const std::string& text)
{
    // A text that begins with a quote is written in quotes, so it reads back as it is.
    if (text.empty() || text.front() != '"')
        return text;
    // Inner quotes are doubled, the form feldtext undoes: "X" Y becomes """X"" Y" and reads back
    // unchanged. A quote further inside needs nothing, as feldtext strips a field that begins and
    // ends with one.
    std::string f = "\"";
    for (const char c : text) {
        f += c;
        if (c == '"')
            f += '"';
    }
    return f + "\"";
}

}  // namespace

std::string fehlertext(const Tpreislistenfehler& f)
{
    std::string t = "Zeile " + std::to_string(f.zeile);
    if (f.spalte > 0)
        t += ", Spalte " + std::to_string(f.spalte) + (f.spaltenname.empty() ? "" : " (" + f.spaltenname + ")");
    return t + ": " + f.text;
}

Tpreisliste preislistelesen(std::string_view bytes)
{
    return Tleser().lesen(bytes);
}

// Provider data is repeated on each of its rows, which reads back without conflict because the
// values are the same. A provider that has no rows leaves no trace in the text.
std::string preislistetext(const std::vector<Tanbieter>& liste)
{
    std::string t = std::string(preislistenkopf) + "\n";
    for (const Tanbieter& a : liste)
        for (const Tanbieterziel& z : a.ziele)
            for (const Tpreiszeile& r : z.zeilen) {
                t += feldschreiben(a.name) + ";" + a.vorwahl + ";" + zieltext(z) + ";" + tagarttext(r.tage) + ";" +
                     zeittext(r.von) + ";" + zeittext(r.bis) + ";" + pfennigtext(r.preis) + ";" + takttext(a.takt) +
                     ";" + pfennigtext(a.einwahl) + ";" + datumtext(r.ab) + ";" + datumtext(r.bisjetzt) + "\n";
            }
    return t;
}

std::vector<Tanbieter> anbieterzusammenfuehren(std::vector<Tanbieter> alt, const std::vector<Tanbieter>& neu)
{
    // A provider of the same name is replaced as a whole, rows included, and keeps its place in
    // the list; others go to the end. If neu names one twice, the later entry wins.
    for (const Tanbieter& a : neu) {
        auto ort = std::find_if(alt.begin(), alt.end(),
                                [&](const Tanbieter& x) { return gleichohnefall(x.name, a.name, Faltung::windows1252); });
        if (ort != alt.end())
            *ort = a;
        else
            alt.push_back(a);
    }
    return alt;
}

// Turns a name into a choice: 0 is the built-in tariff, a provider of the list is its position
// plus one, so the first entry gives 1. The lookup compares without case, and blanks around the
// name are dropped.
Twert<int> anbieterfinden(const std::vector<Tanbieter>& liste, std::string_view utf8)
{
    const std::string name(getrimmt(utf8));
    if (gleichohnefall(name, telekomname, Faltung::windows1252))
        return 0;
    if (const Tanbieter* a = anbietersuchen(liste, name))
        return static_cast<int>(a - liste.data()) + 1;
    std::string namen = telekomname;
    for (const Tanbieter& a : liste)
        namen += ", " + a.name;
    return Twert<int>::fehler("kein Anbieter " + an + std::string(utf8) + ab + " (bekannt: " + namen + ")");
}

Twert<std::vector<Tanbieter>> anbieterdateilesen(const std::filesystem::path& datei)
{
    // One byte more than allowed is asked for, so a file that is too long shows by its size and
    // can be told from one that just fits.
    const Twert<std::string> gelesen = dateilesen(datei, preislistengrenze + 1);
    // A file that does not exist yet counts as a list without providers and not as a failure.
    if (fehlt(gelesen))
        return std::vector<Tanbieter>{};
    if (!gelesen)
        return gelesen.ergebnis();
    if (gelesen->size() > preislistengrenze)
        return Tergebnis::systemfehler(EFBIG);
    Tpreisliste liste = preislistelesen(*gelesen);
    if (!liste.ok()) {
        std::string grund = "die Datei ist keine Preisliste: " + fehlertext(liste.fehler.front());
        if (liste.fehler.size() + liste.weiterefehler > 1)
            grund += " (und " + std::to_string(liste.fehler.size() + liste.weiterefehler - 1) + " weitere Fehler)";
        return Twert<std::vector<Tanbieter>>::fehler(grund);
    }
    return std::move(liste.anbieter);
}

Tergebnis anbieterdateischreiben(const std::filesystem::path& datei, const std::vector<Tanbieter>& anbieter)
{
    return dateiersetzen(datei, preislistetext(anbieter), Trechte::privat);
}
