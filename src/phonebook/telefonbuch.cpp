#include "phonebook/telefonbuch.h"
#include "util/cp1252.h"
#include <cerrno>
#include <unistd.h>
#include <fcntl.h>
#include <sys/file.h>
#include "util/datei.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace fs = std::filesystem;

static_assert(bucheintraggroesse == 2 * (1 + textlaenge) + nummertarifgroesse);
static_assert(maxeintraege * bucheintraggroesse == 65472);
static_assert(dateieintraege == UINT16_MAX);

const char* const platzhalterbemerkung = "Hier fehlte sowohl Bemerkung als auch Telefonnummer";

namespace {

constexpr std::size_t nummerstelle = 0;
constexpr std::size_t bemerkungstelle = 1 + textlaenge;
constexpr std::size_t tarifstelle = 2 * (1 + textlaenge);
constexpr std::size_t kopfgroesse = 6;  // kennung (int32) and anzahl (uint16)
constexpr int32_t dateikennung = 2000;
constexpr std::size_t dateigroesse = kopfgroesse + std::size_t{dateieintraege} * bucheintraggroesse;

std::string textlesen(const std::array<uint8_t, bucheintraggroesse>& b, std::size_t stelle)
{
    // A length byte above 80 would reach into the next field; the area holds 80 at most.
    const std::size_t laenge = std::min<std::size_t>(b[stelle], textlaenge);
    return cp1252zuutf8(std::string_view(reinterpret_cast<const char*>(b.data() + stelle + 1), laenge));
}

void textschreiben(std::array<uint8_t, bucheintraggroesse>& b, std::size_t stelle,
                   const std::string& utf8)
{
    // One byte a character: 80 bytes are 80 characters.
    const std::string text = utf8zucp1252(utf8);
    const std::size_t laenge = std::min<std::size_t>(text.size(), textlaenge);
    b[stelle] = static_cast<uint8_t>(laenge);
    // The bytes behind the new text stay as they were, like a stored entry keeps them.
    std::memcpy(b.data() + stelle + 1, text.data(), laenge);
}

}  // namespace

std::string Tbucheintrag::nummer() const { return textlesen(bytes, nummerstelle); }
std::string Tbucheintrag::bemerkung() const { return textlesen(bytes, bemerkungstelle); }
void Tbucheintrag::setznummer(const std::string& text) { textschreiben(bytes, nummerstelle, text); }
void Tbucheintrag::setzbemerkung(const std::string& text)
{
    textschreiben(bytes, bemerkungstelle, text);
}

Tnummertarif Tbucheintrag::tarif() const { return nummertariflesen(bytes.data() + tarifstelle); }
void Tbucheintrag::setztarif(const Tnummertarif& t) { nummertarifschreiben(t, bytes.data() + tarifstelle); }

std::string Tbucheintrag::anzeigetext() const
{
    return bytes[bemerkungstelle] != 0 ? bemerkung() : nummer();
}

std::string Tbucheintrag::protokolltext() const
{
    return bemerkung().empty() ? nummer() : bemerkung() + " (" + nummer() + ")";
}

void platzhaltersetzen(Tbucheintrag& eintrag)
{
    if (eintrag.bytes[nummerstelle] == 0 && eintrag.bytes[bemerkungstelle] == 0)
        eintrag.setzbemerkung(platzhalterbemerkung);
}

bool tarifkostenlos(const Tnummertarif& tarif)
{
    for (const Tzeitabschnitt& s : tarif.slot)
        if (s.preiserste != 0)
            return false;
    return true;
}

std::string kapazitaetshinweis(const Ttelefonbuch& buch)
{
    const int anzahl = buch.anzahl();
    if (buch.uebervoll())
        return "Das Telefonbuch enth\u00e4lt mehr als " + std::to_string(dateieintraege) +
               " Eintr\u00e4ge. Die Datei kann nur " + std::to_string(dateieintraege) +
               " behalten: Die ersten " + std::to_string(dateieintraege) +
               " lassen sich w\u00e4hlen, bearbeiten und l\u00f6schen, die \u00fcbrigen fehlen beim n\u00e4chsten "
               "Speichern.";
    if (anzahl <= maxeintraege)
        return {};
    return "Das Telefonbuch enth\u00e4lt " + std::to_string(anzahl) +
           " Eintr\u00e4ge. Alle bleiben erhalten und lassen sich w\u00e4hlen, bearbeiten und l\u00f6schen; "
           "neue Eintr\u00e4ge lassen sich aber erst hinzuf\u00fcgen, wenn es weniger als " +
           std::to_string(maxeintraege) + " sind.";
}

Ttelefonbuch::Ttelefonbuch() = default;

Tergebnis Ttelefonbuch::buchladen(const fs::path& datei)
{
    // One entry more than the count can name tells a file that holds too many.
    const Twert<std::string> gelesen = dateilesen(datei, dateigroesse + bucheintraggroesse);
    if (!gelesen)
        return gelesen.ergebnis();
    const std::string& inhalt = *gelesen;

    // kennung (bytes 0 to 3) is not checked, and neither is the count: the whole entries
    // the file holds are what it keeps, a count that says more or fewer notwithstanding.
    const std::size_t vorhanden =
        inhalt.size() >= kopfgroesse ? (inhalt.size() - kopfgroesse) / bucheintraggroesse : 0;
    const std::size_t behalten = std::min(vorhanden, static_cast<std::size_t>(dateieintraege));
    uebervoll_ = vorhanden > behalten;
    eintraege_.assign(inhalt.begin() + static_cast<std::ptrdiff_t>(std::min(inhalt.size(), kopfgroesse)),
                      inhalt.begin() + static_cast<std::ptrdiff_t>(std::min(inhalt.size(), kopfgroesse + behalten * bucheintraggroesse)));
    anzahl_ = static_cast<int>(behalten);

    for (int p = 1; p <= anzahl_; ++p) {
        Tbucheintrag e = eintrag(p);
        platzhaltersetzen(e);
        setzeintrag(p, e);
    }
    return {};
}

Tergebnis Ttelefonbuch::buchspeichern(const fs::path& datei) const
{
    std::vector<uint8_t> inhalt(kopfgroesse + anzahl_ * bucheintraggroesse);
    const auto kennung = static_cast<uint32_t>(dateikennung);
    inhalt[0] = static_cast<uint8_t>(kennung);
    inhalt[1] = static_cast<uint8_t>(kennung >> 8);
    inhalt[2] = static_cast<uint8_t>(kennung >> 16);
    inhalt[3] = static_cast<uint8_t>(kennung >> 24);
    inhalt[4] = static_cast<uint8_t>(anzahl_);
    inhalt[5] = static_cast<uint8_t>(anzahl_ >> 8);
    std::copy_n(eintraege_.begin(), anzahl_ * bucheintraggroesse, inhalt.begin() + kopfgroesse);
    return dateiersetzen(datei, std::string_view(reinterpret_cast<const char*>(inhalt.data()), inhalt.size()));
}

std::optional<int> Ttelefonbuch::eintragsuchen(const std::string& text) const
{
    for (int p = anzahl_; p >= 1; --p)
        if (eintrag(p).anzeigetext() == text)
            return p;
    return std::nullopt;
}

namespace {

// A number as dialled: the blanks and separators people write between its digits dropped.
std::string waehlziffern(std::string_view nummer)
{
    std::string z;
    for (const char c : kleingeschrieben(nummer, Faltung::windows1252))
        if (c != ' ' && c != '\t' && c != '/' && c != '-' && c != '(' && c != ')' && c != '.')
            z += c;
    return z;
}

// A number as calls are compared: as dialled, an international prefix for Germany as
// the trunk prefix; empty for a text that is not digits alone.
std::string rufnummer(std::string_view nummer)
{
    const bool plus = !nummer.empty() && nummer.front() == '+';
    std::string z = (plus ? "00" : "") + waehlziffern(plus ? nummer.substr(1) : nummer);
    if (z.empty() || z.find_first_not_of("0123456789") != std::string::npos)
        return {};
    if (z.compare(0, 4, "0049") == 0)
        z.replace(0, 4, "0");
    return z;
}

}  // namespace

std::optional<int> Ttelefonbuch::nummernsuchen(std::string_view nummer) const
{
    const std::string gesucht = rufnummer(nummer);
    if (gesucht.empty())
        return std::nullopt;
    for (int p = 1; p <= anzahl_; ++p)
        if (rufnummer(eintrag(p).nummer()) == gesucht)
            return p;
    return std::nullopt;
}

std::vector<int> Ttelefonbuch::eintraegefinden(std::string_view text) const
{
    std::vector<int> treffer;
    const std::string ziffern = waehlziffern(text);
    for (int p = 1; p <= anzahl_; ++p) {
        const Tbucheintrag e = eintrag(p);
        const std::string bemerkung = e.bemerkung();
        if ((!bemerkung.empty() && gleichohnefall(bemerkung, text, Faltung::windows1252)) ||
            (!ziffern.empty() && waehlziffern(e.nummer()) == ziffern) ||
            (bemerkung.empty() && e.nummer() == text))
            treffer.push_back(p);
    }
    return treffer;
}

Twert<int> Ttelefonbuch::eintragfinden(std::string_view utf8) const
{
    const std::string angefuehrt = "\xE2\x80\x9E" + std::string(utf8) + "\xE2\x80\x9C";
    const std::vector<int> treffer = eintraegefinden(utf8);
    if (treffer.empty())
        return Twert<int>::fehler("kein Eintrag " + angefuehrt + " im Telefonbuch");
    if (treffer.size() > 1) {
        std::string namen;
        for (const int p : treffer)
            namen += (namen.empty() ? "" : ", ") + eintrag(p).protokolltext();
        return Twert<int>::fehler(angefuehrt + " passt auf mehrere Eintr\xC3\xA4ge: " + namen);
    }
    return treffer.front();
}

Tbucheintrag Ttelefonbuch::eintrag(int position) const
{
    Tbucheintrag e;
    if (position >= 1 && position <= anzahl_)
        std::copy_n(eintraege_.begin() + (position - 1) * bucheintraggroesse, bucheintraggroesse,
                    e.bytes.begin());
    return e;
}

void Ttelefonbuch::setzeintrag(int position, const Tbucheintrag& e)
{
    if (position >= 1 && position <= anzahl_)
        std::copy(e.bytes.begin(), e.bytes.end(),
                  eintraege_.begin() + (position - 1) * bucheintraggroesse);
}

void Ttelefonbuch::eintraganhaengen(const Tbucheintrag& e)
{
    // The add handler refuses the editor's 177th entry; the file's count must never overflow.
    if (anzahl_ >= dateieintraege)
        return;
    eintraege_.insert(eintraege_.end(), e.bytes.begin(), e.bytes.end());
    ++anzahl_;
}

void Ttelefonbuch::eintragloeschen(int position)
{
    if (position < 1 || position > anzahl_)
        return;
    const auto anfang = eintraege_.begin() + static_cast<std::ptrdiff_t>((position - 1) * bucheintraggroesse);
    eintraege_.erase(anfang, anfang + bucheintraggroesse);
    --anzahl_;
}

std::vector<Ttelefonbuch::Teintragsbytes> Ttelefonbuch::eintraege() const
{
    std::vector<Teintragsbytes> liste(anzahl_);
    for (int p = 0; p < anzahl_; ++p)
        std::copy_n(eintraege_.begin() + p * bucheintraggroesse, bucheintraggroesse, liste[p].begin());
    return liste;
}

Tergebnis Ttelefonbuch::buchzusammenfuehrenundspeichern(const fs::path& datei,
                                                        const std::vector<Teintragsbytes>& basis)
{
    // The lock lies beside the file: the file itself is replaced, so it cannot hold one.
    const fs::path sperrpfad = datei.parent_path() / ("." + datei.filename().string() + ".lock");
    const Tdeskriptor sperre(::open(sperrpfad.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (sperre.fd() >= 0)
        while (::flock(sperre.fd(), LOCK_EX) != 0 && errno == EINTR) {
        }
    // A book on disk that is not there, or cannot be read, adds nothing to the merge.
    Ttelefonbuch platte;
    static_cast<void>(platte.buchladen(datei));
    const std::vector<Teintragsbytes> aufplatte = platte.eintraege();
    // Looked up in sorted copies, so a book of thousands of entries merges at once.
    const auto sortiert = [](std::vector<Teintragsbytes> liste) {
        std::sort(liste.begin(), liste.end());
        return liste;
    };
    const auto enthaelt = [](const std::vector<Teintragsbytes>& liste, const Teintragsbytes& e) {
        return std::binary_search(liste.begin(), liste.end(), e);
    };
    const std::vector<Teintragsbytes> basissortiert = sortiert(basis), plattesortiert = sortiert(aufplatte);
    // A three-way merge over the book as last read or written: what the other instance
    // removed (or edited away) since then and this one left as it was goes here too; what
    // it added (an edit's new form included) joins.
    const std::vector<Teintragsbytes> vorher = eintraege();
    for (int p = static_cast<int>(vorher.size()); p >= 1; --p) {
        const Teintragsbytes& e = vorher[static_cast<size_t>(p - 1)];
        if (enthaelt(basissortiert, e) && !enthaelt(plattesortiert, e))
            eintragloeschen(p);
    }
    const std::vector<Teintragsbytes> unsere = sortiert(eintraege());
    for (const Teintragsbytes& e : aufplatte) {
        if (!enthaelt(basissortiert, e) && !enthaelt(unsere, e) && anzahl_ < dateieintraege) {
            Tbucheintrag neu;
            neu.bytes = e;
            eintraganhaengen(neu);
        }
    }
    return buchspeichern(datei);  // the lock goes with the descriptor
}

