// Where an entry's calls go, for a provider: its number, and the zone it lies in. The
// zone is the preset the entry's tariff was filled from (City, R50, R200, Fern); for
// another tariff the user is asked once, and the answer is kept in a file of our own
// beside the phone book, whose layout stays as it is.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "phonebook/telefonbuch.h"
#include "tariff/anbieter.h"
#include "util/ergebnis.h"

// The zones asked, each by its entry's number and remark.
class Teintragszonen {
public:
    std::optional<Ttarifzone> zone(const Tbucheintrag& eintrag) const;
    void setzen(const Tbucheintrag& eintrag, Ttarifzone zone);
    bool operator==(const Teintragszonen&) const = default;

    // The file: UTF-8 lines "Zone;Nummer;Bemerkung" under that header. A missing file
    // holds no zone; a line that does not read is passed over.
    static Twert<Teintragszonen> lesen(const std::filesystem::path& datei);
    // Replaced atomically, readable by the user alone.
    Tergebnis schreiben(const std::filesystem::path& datei) const;
    std::string text() const;
    static Teintragszonen austext(std::string_view text);

private:
    struct Tzone {
        std::string nummer, bemerkung;
        Ttarifzone zone;
        bool operator==(const Tzone&) const = default;
    };
    std::vector<Tzone> zonen_;
};

// The zone of an entry: its preset's, else the one asked; none when neither is known.
std::optional<Ttarifzone> eintragszone(const Tbucheintrag& eintrag, const Teintragszonen& zonen);
// What a provider needs to know of an entry's calls.
Tzielangabe eintragszielangabe(const Tbucheintrag& eintrag, const Teintragszonen& zonen);
// The zones a provider's zone can be asked for: the zones of 1996.
extern const Ttarifzone anbieterzonen[4];
