#include "settings/profil.h"
#include "util/datei.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t wertgrenze = 255;  // the longest value a read returns

enum class Lesestand { gelesen, fehlt, fehler };

Lesestand dateilesen(const fs::path& datei, std::string& inhalt)
{
    inhalt.clear();
    const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Lesestand::fehlt : Lesestand::fehler;
    char puffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return Lesestand::fehler;
        }
        if (n == 0)
            break;
        inhalt.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Lesestand::gelesen;
}

bool leerzeichen(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmen(std::string_view s)
{
    while (!s.empty() && leerzeichen(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && leerzeichen(s.back()))
        s.remove_suffix(1);
    return s;
}

// Lower case of a Windows-1252 letter: A-Z, À-Þ without ×, and Š Œ Ž Ÿ.
unsigned char klein(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return c;
    }
}

bool gleichnamig(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (klein(static_cast<unsigned char>(a[i])) != klein(static_cast<unsigned char>(b[i])))
            return false;
    return true;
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

void zeilenendesichern(std::string& zeile)
{
    if (zeile.empty() || zeile.back() != '\n')
        zeile += "\r\n";
}

}  // namespace

Tprofil::Tprofil(fs::path datei) : datei_(std::move(datei)) {}

std::string Tprofil::lesen(const std::string& sektion, const std::string& schluessel,
                          const std::string& vorgabe) const
{
    const std::string name = schluesselname(schluessel);
    std::string inhalt;
    if (name.empty() || dateilesen(datei_, inhalt) != Lesestand::gelesen)
        return vorgabe;
    const std::vector<std::string> zeilen = zeilenteilen(inhalt);
    const Fundstelle f = finden(zeilen, sektionsname(sektion), name);
    if (f.schluessel == keine)
        return vorgabe;
    return std::string(zerlegen(zeilen[f.schluessel]).wert.substr(0, wertgrenze));
}

int Tprofil::lesenzahl(const std::string& sektion, const std::string& schluessel, int vorgabe) const
{
    const std::string text = lesen(sektion, schluessel, "");
    std::string_view t = text;
    bool negativ = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negativ = t.front() == '-';
        t.remove_prefix(1);
    }
    int basis = 10;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        basis = 16;
        t.remove_prefix(2);
    } else if (!t.empty() && t.front() == '$') {
        basis = 16;
        t.remove_prefix(1);
    }
    if (t.empty())
        return vorgabe;
    // The magnitude is kept within what an int can take, so no digit can overflow it.
    const int64_t grenze = negativ ? 2147483648LL : 2147483647LL;
    int64_t betrag = 0;
    for (const char c : t) {
        int ziffer;
        if (c >= '0' && c <= '9')
            ziffer = c - '0';
        else if (basis == 16 && c >= 'a' && c <= 'f')
            ziffer = c - 'a' + 10;
        else if (basis == 16 && c >= 'A' && c <= 'F')
            ziffer = c - 'A' + 10;
        else
            return vorgabe;
        betrag = betrag * basis + ziffer;
        if (betrag > grenze)
            return vorgabe;
    }
    return static_cast<int>(negativ ? -betrag : betrag);
}

bool Tprofil::schreiben(const std::string& sektion, const std::string& schluessel,
                       const std::string& wert)
{
    const std::string sname = sektionsname(sektion);
    const std::string kname = schluesselname(schluessel);
    if (kname.empty())
        return false;

    std::string inhalt;
    // An existing profile that cannot be read must not be replaced by one key.
    if (dateilesen(datei_, inhalt) == Lesestand::fehler)
        return false;
    std::vector<std::string> zeilen = zeilenteilen(inhalt);
    const std::string neu = kname + "=" + bereinigen(wert) + "\r\n";

    const Fundstelle f = finden(zeilen, sname, kname);
    if (f.schluessel != keine) {
        zeilen[f.schluessel] = neu;
    } else if (f.sektion != keine) {
        zeilenendesichern(zeilen[f.letzte]);
        zeilen.insert(zeilen.begin() + static_cast<std::ptrdiff_t>(f.letzte + 1), neu);
    } else {
        if (!zeilen.empty()) {
            zeilenendesichern(zeilen.back());
            if (!trimmen(ohnezeilenende(zeilen.back())).empty())
                zeilen.emplace_back("\r\n");
        }
        zeilen.push_back("[" + sname + "]\r\n");
        zeilen.push_back(neu);
    }

    std::string ausgabe;
    ausgabe.reserve(inhalt.size() + neu.size() + sname.size() + 6);
    for (const std::string& z : zeilen)
        ausgabe += z;
    return dateiersetzen(datei_, ausgabe);
}
