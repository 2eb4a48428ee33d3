// Serial devices and network interfaces as sysfs shows them.
#include "modem/quellen.h"
#include "util/datei.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view serielleartennamen[] = {"ttyS", "ttyUSB", "ttyACM"};
constexpr size_t schnittstellenhoechstlaenge = 15;  // IFNAMSIZ less its NUL
constexpr unsigned long iffup = 0x1;
// A sysfs attribute is one short line; more is not an attribute of ours.
constexpr size_t attributgrenze = 256;

// The first line of a small file, without its line end; nullopt when unreadable. The one
// reader opens non-blocking and takes regular files only, so a FIFO in a fake tree cannot
// stall the timer.
std::optional<std::string> attributlesen(const fs::path& datei)
{
    const Twert<std::string> gelesen = dateilesen(datei, attributgrenze);
    if (!gelesen)
        return std::nullopt;
    return gelesen->substr(0, gelesen->find('\n'));
}

// The kind (index into serielleartennamen) and number of a device name; nullopt for a
// name that is not one of ours ("ttyS" followed by digits only, and so on).
std::optional<std::pair<int, unsigned long>> seriellername(const std::string& name)
{
    // Digits only after the prefix: "ttyS" does not take "ttySAC0".
    for (int art = 0; art < int(std::size(serielleartennamen)); ++art) {
        const std::string_view vor = serielleartennamen[art];
        if (name.size() <= vor.size() || name.compare(0, vor.size(), vor) != 0)
            continue;
        const std::string ziffern = name.substr(vor.size());
        if (ziffern.size() > 6 || !std::all_of(ziffern.begin(), ziffern.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        return std::pair{art, std::strtoul(ziffern.c_str(), nullptr, 10)};
    }
    return std::nullopt;
}

// by-id link target -> link, each target taken as the path it resolves to.
std::vector<std::pair<fs::path, fs::path>> byidverweise(const fs::path& byidwurzel)
{
    std::vector<std::pair<fs::path, fs::path>> verweise;
    std::error_code fehler;
    for (fs::directory_iterator it(byidwurzel, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
        std::error_code f;
        if (!it->is_symlink(f))
            continue;
        fs::path ziel = fs::read_symlink(it->path(), f);
        if (f)
            continue;
        if (ziel.is_relative())
            ziel = it->path().parent_path() / ziel;
        verweise.emplace_back(fs::weakly_canonical(ziel, f), it->path());
    }
    // Listing order is the file system's; the names sort the same on every machine.
    std::sort(verweise.begin(), verweise.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return verweise;
}

}  // namespace

std::vector<Tseriellgeraet> seriellegeraete(const fs::path& ttywurzel, const fs::path& byidwurzel,
                                            const fs::path& devwurzel)
{
    struct Fund {
        int art;
        unsigned long nummer;
        Tseriellgeraet geraet;
    };
    std::vector<Fund> funde;
    const auto verweise = byidverweise(byidwurzel);
    std::error_code fehler;
    for (fs::directory_iterator it(ttywurzel, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
        const std::string name = it->path().filename().string();
        const auto art = seriellername(name);
        if (!art)
            continue;
        std::error_code f;
        // Virtual terminals and pseudo-terminals have no device behind them.
        if (!fs::exists(it->path() / "device", f))
            continue;
        // The 8250 driver lists every port it could have; type 0 is a port without a UART.
        if (art->first == 0) {
            const auto typ = attributlesen(it->path() / "type");
            if (typ && *typ == "0")
                continue;
        }
        Fund fund{art->first, art->second, {}};
        fund.geraet.kern = (devwurzel / name).string();
        fund.geraet.pfad = fund.geraet.kern;
        const fs::path kern = fs::weakly_canonical(devwurzel / name, f);
        for (const auto& [ziel, verweis] : verweise)
            if (ziel == kern) {
                fund.geraet.pfad = verweis.string();
                fund.geraet.kennung = verweis.filename().string();
                break;
            }
        funde.push_back(std::move(fund));
    }
    std::sort(funde.begin(), funde.end(), [](const Fund& a, const Fund& b) {
        return std::tie(a.art, a.nummer) < std::tie(b.art, b.nummer);
    });
    std::vector<Tseriellgeraet> geraete;
    for (Fund& f : funde)
        geraete.push_back(std::move(f.geraet));
    return geraete;
}

bool schnittstellennamegueltig(const std::string& name)
{
    if (name.empty() || name.size() > schnittstellenhoechstlaenge || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return c == '/' || c == ' ' || b < 0x20 || b == 0x7F;
    });
}

bool schnittstelleoben(const fs::path& netzwurzel, const std::string& name)
{
    if (!schnittstellennamegueltig(name))
        return false;
    const auto zustand = attributlesen(netzwurzel / name / "operstate");
    if (!zustand)
        return false;
    if (*zustand == "up")
        return true;
    if (*zustand != "unknown")
        return false;
    // Point-to-point links have no carrier of their own to report; IFF_UP says it.
    const auto flags = attributlesen(netzwurzel / name / "flags");
    if (!flags || flags->empty())
        return false;
    char* rest = nullptr;
    errno = 0;
    const unsigned long wert = std::strtoul(flags->c_str(), &rest, 16);
    if (errno != 0 || rest == flags->c_str())
        return false;
    return (wert & iffup) != 0;
}

std::vector<std::string> netzschnittstellen(const fs::path& netzwurzel)
{
    std::vector<std::string> namen;
    std::error_code fehler;
    for (fs::directory_iterator it(netzwurzel, fehler), ende; !fehler && it != ende; it.increment(fehler)) {
        const std::string name = it->path().filename().string();
        if (name != "lo" && schnittstellennamegueltig(name))
            namen.push_back(name);
    }
    std::sort(namen.begin(), namen.end());
    return namen;
}

Tlinuxquellen::Tlinuxquellen(fs::path netzwurzel, fs::path ttywurzel, fs::path byidwurzel, fs::path devwurzel)
    : netzwurzel_(std::move(netzwurzel)), ttywurzel_(std::move(ttywurzel)), byidwurzel_(std::move(byidwurzel)),
      devwurzel_(std::move(devwurzel))
{
}

std::vector<Tseriellgeraet> Tlinuxquellen::geraete()
{
    return seriellegeraete(ttywurzel_, byidwurzel_, devwurzel_);
}

std::vector<std::string> Tlinuxquellen::schnittstellen()
{
    return netzschnittstellen(netzwurzel_);
}

Tleitungsstand Tlinuxquellen::geraetdcd(const std::string& pfad)
{
    return geraetpfaddcd(pfad);
}

bool Tlinuxquellen::schnittstelleoben(const std::string& name)
{
    return ::schnittstelleoben(netzwurzel_, name);
}

Tquellenart quellenart(const Tquellenwahl& wahl)
{
    if (!wahl.schnittstelle.empty())
        return Tquellenart::netz;
    if (!wahl.geraet.empty())
        return Tquellenart::geraet;
    return Tquellenart::comports;
}

Tverbindungswaechter::Tverbindungswaechter(Tseriellzugang& seriell, Tquellenzugang* quellen)
    : comports_(seriell), quellen_(quellen)
{
}

bool Tverbindungswaechter::verbindung(const Tquellenwahl& wahl, const Teigenerport& eigen)
{
    switch (quellenart(wahl)) {
    case Tquellenart::netz:
        return quellen_ && quellen_->schnittstelleoben(wahl.schnittstelle);
    case Tquellenart::geraet: {
        if (eigen)
            if (const std::optional<bool> dcd = eigen(wahl.geraet))
                return *dcd;
        if (!quellen_)
            return false;
        // Asked afresh at every poll: a USB modem may be plugged in during the run.
        const Tleitungsstand dcd = quellen_->geraetdcd(wahl.geraet);
        if (!dcd)
            hinweise_.fehler(wahl.geraet, dcd.fehlernummer());
        return dcd && dcd->value_or(false);
    }
    case Tquellenart::comports:
        break;
    }
    return comports_.traegerpruefen(wahl.nurwindowsports, wahl.modeman, eigen);
}

std::vector<std::string> Tverbindungswaechter::hinweiseabholen()
{
    std::vector<std::string> h = hinweise_.abholen();
    for (std::string& c : comports_.hinweiseabholen())
        h.push_back(std::move(c));
    return h;
}
