/*
 * Remembers which tariff zone a phone book entry's calls fall in, keyed by the entry's number and
 * remark together. eintragszone asks the entry's own tariff first and the remembered list second,
 * and eintragszielangabe pairs that result with the number. The list goes to disk through text and
 * schreiben and comes back through lesen and austext. Changing an entry's number or remark changes
 * its key, so the earlier answer no longer matches.
 */
#include "phonebook/eintragszonen.h"

#include "tariff/telekomtarif.h"
#include "util/cp1252.h"
#include "util/datei.h"

const Ttarifzone anbieterzonen[4] = {Ttarifzone::city, Ttarifzone::r50, Ttarifzone::r200, Ttarifzone::fern};

namespace {

const char* const zonenkopf = "Zone;Nummer;Bemerkung";

}  // namespace

std::optional<Ttarifzone> Teintragszonen::zone(const Tbucheintrag& e) const
{
    const std::string nummer = e.nummer(), bemerkung = e.bemerkung();
    for (const Tzone& z : zonen_)
        if (z.nummer == nummer && z.bemerkung == bemerkung)
            return z.zone;
    return std::nullopt;
}

// Overwrites the first match, the same one zone() returns, so a repeated pair in a loaded file
// still yields the new answer.
void Teintragszonen::setzen(const Tbucheintrag& e, Ttarifzone zone)
{
    const std::string nummer = e.nummer(), bemerkung = e.bemerkung();
    for (Tzone& z : zonen_)
        if (z.nummer == nummer && z.bemerkung == bemerkung) {
            z.zone = zone;
            return;
        }
    zonen_.push_back({nummer, bemerkung, zone});
}

std::string Teintragszonen::text() const
{
    std::string t = std::string(zonenkopf) + "\n";
    for (const Tzone& z : zonen_)
        t += std::string(zonenname(z.zone)) + ";" + z.nummer + ";" + z.bemerkung + "\n";
    return t;
}

Teintragszonen Teintragszonen::austext(std::string_view text)
{
    Teintragszonen z;
    size_t anfang = 0;
    bool kopf = true;
    while (anfang < text.size()) {
        const size_t lf = text.find('\n', anfang);
        std::string_view zeile = text.substr(anfang, lf == std::string_view::npos ? std::string_view::npos : lf - anfang);
        anfang = lf == std::string_view::npos ? text.size() : lf + 1;
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        // The first line is dropped whatever it holds, so text() must keep writing a header.
        if (kopf) {
            kopf = false;
            continue;
        }
        // The remark is the rest of the line: it may hold a ';' of its own.
        const size_t a = zeile.find(';');
        // In "City;030/123;Amt;2" a is 4 and b is 12, leaving "030/123" and "Amt;2". With no first
        // semicolon b takes over npos, so one test covers both.
        const size_t b = a == std::string_view::npos ? a : zeile.find(';', a + 1);
        if (b == std::string_view::npos)
            continue;
        for (const Ttarifzone zone : anbieterzonen)
            if (zeile.substr(0, a) == zonenname(zone))
                // The texts as an entry can hold them.
                z.zonen_.push_back({cp1252ersetzt(zeile.substr(a + 1, b - a - 1)), cp1252ersetzt(zeile.substr(b + 1)), zone});
    }
    return z;
}

Twert<Teintragszonen> Teintragszonen::lesen(const std::filesystem::path& datei)
{
    constexpr size_t grenze = size_t{16} << 20;
    const Twert<std::string> gelesen = dateilesen(datei, grenze);
    // A missing file is an empty list; other read failures reach the caller as errors.
    if (fehlt(gelesen))
        return Teintragszonen{};
    if (!gelesen)
        return gelesen.ergebnis();
    return austext(*gelesen);
}

Tergebnis Teintragszonen::schreiben(const std::filesystem::path& datei) const
{
    return dateiersetzen(datei, text(), Trechte::privat);
}

std::optional<Ttarifzone> eintragszone(const Tbucheintrag& eintrag, const Teintragszonen& zonen)
{
    // A preset zone wins over a remembered one, which stays stored.
    if (const auto z = vorlagezone(eintrag.tarif()))
        return z;
    return zonen.zone(eintrag);
}

Tzielangabe eintragszielangabe(const Tbucheintrag& eintrag, const Teintragszonen& zonen)
{
    return {eintrag.nummer(), eintragszone(eintrag, zonen)};
}
