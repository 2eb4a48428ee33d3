#include "settings/profil.h"
#include "util/cp1252.h"
#include "util/datei.h"
#include "util/zeittext.h"

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t wertgrenze = 255;  // the longest value a read returns
constexpr std::size_t profilgrenze = 64u << 20;  // the largest WIN.INI that is read

bool leerzeichen(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmen(std::string_view s)
{
    while (!s.empty() && leerzeichen(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && leerzeichen(s.back()))
        s.remove_suffix(1);
    return s;
}

bool gleichnamig(std::string_view a, std::string_view b)
{
    return gleichohnefall(a, b, Faltung::windows1252);
}

// A name or value must stay on its one line and must not read as something else.
std::string bereinigen(std::string_view text, std::string_view verboten = {})
{
    std::string s(text);
    for (char& c : s)
        if (c == '\r' || c == '\n' || verboten.find(c) != std::string_view::npos)
            c = ' ';
    return s;
}

std::string sektionsname(std::string_view sektion)
{
    return std::string(trimmen(bereinigen(sektion, "]")));
}

// A key that began with '[' or ';' would read back as a section or a comment.
std::string schluesselname(std::string_view schluessel)
{
    std::string s = bereinigen(schluessel, "=");
    std::string_view t = trimmen(s);
    while (!t.empty() && (t.front() == '[' || t.front() == ';'))
        t = trimmen(t.substr(1));
    return std::string(t);
}

// Lines with their own line ends, so kept lines are written back byte for byte.
std::vector<std::string> zeilenteilen(const std::string& inhalt)
{
    std::vector<std::string> zeilen;
    std::size_t anfang = 0;
    while (anfang < inhalt.size()) {
        const std::size_t ende = inhalt.find('\n', anfang);
        const std::size_t bis = ende == std::string::npos ? inhalt.size() : ende + 1;
        zeilen.emplace_back(inhalt, anfang, bis - anfang);
        anfang = bis;
    }
    return zeilen;
}

std::string_view ohnezeilenende(std::string_view zeile)
{
    if (!zeile.empty() && zeile.back() == '\n') {
        zeile.remove_suffix(1);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
    }
    return zeile;
}

enum class Zeilenart { sonstige, sektion, schluessel };

struct Zerlegt {
    Zeilenart art = Zeilenart::sonstige;
    std::string_view name;
    std::string_view wert;
};

Zerlegt zerlegen(std::string_view zeile)
{
    Zerlegt z;
    const std::string_view t = trimmen(ohnezeilenende(zeile));
    if (t.empty() || t.front() == ';')
        return z;
    if (t.front() == '[') {
        const std::size_t zu = t.find(']');
        if (zu != std::string_view::npos) {
            z.art = Zeilenart::sektion;
            z.name = trimmen(t.substr(1, zu - 1));
        }
        return z;
    }
    const std::size_t gleich = t.find('=');
    if (gleich == std::string_view::npos)
        return z;
    z.name = trimmen(t.substr(0, gleich));
    if (z.name.empty())
        return z;
    z.art = Zeilenart::schluessel;
    z.wert = trimmen(t.substr(gleich + 1));
    return z;
}

constexpr std::size_t keine = static_cast<std::size_t>(-1);

struct Fundstelle {
    std::size_t sektion = keine;     // header of the first section of that name
    std::size_t schluessel = keine;  // first line of the key in a section of that name
    std::size_t letzte = keine;      // last key line (or the header) of the first section
};

Fundstelle finden(const std::vector<std::string>& zeilen, std::string_view sektion,
                  std::string_view schluessel)
{
    Fundstelle f;
    bool drin = false;
    bool erste = false;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const Zerlegt z = zerlegen(zeilen[i]);
        if (z.art == Zeilenart::sektion) {
            drin = gleichnamig(z.name, sektion);
            erste = drin && f.sektion == keine;
            if (erste) {
                f.sektion = i;
                f.letzte = i;
            }
        } else if (z.art == Zeilenart::schluessel && drin) {
            if (erste)
                f.letzte = i;
            if (gleichnamig(z.name, schluessel)) {
                f.schluessel = i;
                return f;
            }
        }
    }
    return f;
}

// The bytes added: a line without its end gets CR LF.
std::size_t zeilenendesichern(std::string& zeile)
{
    if (!zeile.empty() && zeile.back() == '\n')
        return 0;
    zeile += "\r\n";
    return 2;
}

}  // namespace

Tprofil::Tprofil(fs::path datei) : datei_(std::move(datei)) {}

Tprofil Tprofil::laden(fs::path datei)
{
    Tprofil profil(std::move(datei));
    profil.geladen_ = true;
    // One byte past the limit tells a profile that is too large; it is neither read nor
    // ever replaced (a link to /dev/zero would otherwise be read until memory runs out).
    std::error_code fehler;
    const auto groesse = fs::file_size(profil.datei_, fehler);
    Twert<std::string> gelesen = !fehler && groesse > profilgrenze
                                     ? Tergebnis::systemfehler(EFBIG)  // known at once, not read
                                     : dateilesen(profil.datei_, profilgrenze + 1);
    if (gelesen && gelesen->size() > profilgrenze)
        gelesen = Tergebnis::systemfehler(EFBIG);
    if (!gelesen) {
        if (!fehlt(gelesen))
            profil.ladeergebnis_ = gelesen.ergebnis();
        return profil;
    }
    // The file's one text, read from Windows-1252 here: every byte comes back the same.
    const std::string text = cp1252zuutf8(*gelesen);
    profil.zeilen_ = zeilenteilen(text);
    profil.laenge_ = text.size();  // counted as the lines hold it, in UTF-8
    return profil;
}

std::string Tprofil::lesen(const std::string& sektion, const std::string& schluessel,
                          const std::string& vorgabe) const
{
    if (!geladen_)
        return laden(datei_).lesen(sektion, schluessel, vorgabe);
    const std::string name = schluesselname(schluessel);
    if (name.empty())
        return vorgabe;
    const Fundstelle f = finden(zeilen_, sektionsname(sektion), name);
    if (f.schluessel == keine)
        return vorgabe;
    return std::string(zeichenanfang(zerlegen(zeilen_[f.schluessel]).wert, wertgrenze));
}

bool Tprofil::enthaelt(const std::string& sektion, const std::string& schluessel) const
{
    if (!geladen_)
        return laden(datei_).enthaelt(sektion, schluessel);
    const std::string name = schluesselname(schluessel);
    return !name.empty() && finden(zeilen_, sektionsname(sektion), name).schluessel != keine;
}

int Tprofil::lesenzahl(const std::string& sektion, const std::string& schluessel, int vorgabe) const
{
    std::string text = lesen(sektion, schluessel, "");
    // "0x" is the profile functions' own hex prefix; the integer reader knows "$".
    const std::size_t ziffern = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() >= ziffern + 2 && text[ziffern] == '0' &&
        (text[ziffern + 1] == 'x' || text[ziffern + 1] == 'X'))
        text.replace(ziffern, 2, "$");
    int32_t zahl = 0;
    if (!ganzzahllesen(text, zahl))
        return vorgabe;
    return zahl;
}

Tergebnis Tprofil::setzen(const std::string& sektion, const std::string& schluessel,
                          const std::string& wert)
{
    const std::string sname = sektionsname(sektion);
    const std::string kname = schluesselname(schluessel);
    if (kname.empty())
        return Tergebnis::fehler("Der Schl\u00fcsselname ist leer");
    // Held as the file will hold it: a character that Windows-1252 lacks is a '?'.
    const std::string neu = cp1252ersetzt(kname + "=" + bereinigen(wert) + "\r\n");

    const Fundstelle f = finden(zeilen_, sname, kname);
    if (f.schluessel != keine) {
        laenge_ -= zeilen_[f.schluessel].size();
        zeilen_[f.schluessel] = neu;
    } else if (f.sektion != keine) {
        laenge_ += zeilenendesichern(zeilen_[f.letzte]);
        zeilen_.insert(zeilen_.begin() + static_cast<std::ptrdiff_t>(f.letzte + 1), neu);
    } else {
        if (!zeilen_.empty()) {
            laenge_ += zeilenendesichern(zeilen_.back());
            if (!trimmen(ohnezeilenende(zeilen_.back())).empty()) {
                zeilen_.emplace_back("\r\n");
                laenge_ += 2;
            }
        }
        zeilen_.push_back(cp1252ersetzt("[" + sname + "]\r\n"));
        laenge_ += zeilen_.back().size();
        zeilen_.push_back(neu);
    }
    laenge_ += neu.size();
    return {};
}

Tergebnis Tprofil::speichern() const
{
    if (!geladen_)
        return laden(datei_).speichern();
    // An existing profile that cannot be read must not be replaced by the keys set.
    if (!ladeergebnis_)
        return ladeergebnis_;
    std::string ausgabe;
    ausgabe.reserve(laenge_);
    for (const std::string& z : zeilen_)
        ausgabe += z;
    return dateiersetzen(datei_, utf8zucp1252(ausgabe));
}

Tergebnis Tprofil::schreiben(const std::string& sektion, const std::string& schluessel,
                             const std::string& wert)
{
    Tprofil frisch = geladen_ ? Tprofil(datei_) : laden(datei_);
    Tprofil& profil = geladen_ ? *this : frisch;
    if (Tergebnis e = profil.setzen(sektion, schluessel, wert); !e)
        return e;
    return profil.speichern();
}
