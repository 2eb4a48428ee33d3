// The phone book: entries of 372 bytes, as many as the file holds, and its file. The
// number editor adds entries up to maxeintraege; a book that holds more keeps them all.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "tariff/nummertarif.h"
#include "util/ergebnis.h"

constexpr std::size_t bucheintraggroesse = 372;
constexpr int maxeintraege = 176;        // what the number editor adds up to
constexpr int dateieintraege = 65535;    // what the file's 16-bit count can hold
constexpr int textlaenge = 80;  // room of nummer and bemerkung
extern const char* const platzhalterbemerkung;  // "Hier fehlte sowohl Bemerkung als auch Telefonnummer"

// One entry as its 372 stored bytes, which hold the texts in Windows-1252; the texts in
// and out are UTF-8, converted here where the record is read and written.
class Tbucheintrag {
public:
    Tbucheintrag() { bytes.fill(0); }
    std::string nummer() const;     // at most 80 characters, whatever the length byte says
    std::string bemerkung() const;
    // Cut to 80 characters; a character that Windows-1252 lacks is stored as '?', so the
    // text read back is cp1252ersetzt of the one set.
    void setznummer(const std::string& text);
    void setzbemerkung(const std::string& text);
    Tnummertarif tarif() const;
    void setztarif(const Tnummertarif& t);
    std::string anzeigetext() const;  // bemerkung if not empty, else nummer
    std::string protokolltext() const;  // "bemerkung (nummer)", or the number alone

    std::array<uint8_t, bucheintraggroesse> bytes;
};

void platzhaltersetzen(Tbucheintrag& eintrag);

// Whether every call charged by the tariff costs 0.00 DM: no row has a price of its first
// unit. (A call's first unit is charged that price, and each further one the following
// price only once the sum is above 0, so following prices alone never charge anything.)
bool tarifkostenlos(const Tnummertarif& tarif);

class Ttelefonbuch;
// What the window says once at start about a book that holds more entries than the number
// editor adds up to, or more than its file can keep (UTF-8); empty for a book within the
// editor's capacity.
std::string kapazitaetshinweis(const Ttelefonbuch& buch);

class Ttelefonbuch {
public:
    Ttelefonbuch();
    int anzahl() const { return anzahl_; }
    // Reads the file, every whole entry it holds, up to the dateieintraege its count can
    // name, whatever the count says (a count that says fewer would drop the others at the
    // next save); a missing or unreadable file leaves the store as it is and says why
    // (fehlt() for a missing one).
    Tergebnis buchladen(const std::filesystem::path& datei);
    // The file read last held more whole entries than its count can name; those beyond
    // dateieintraege were not read and go at the next save.
    bool uebervoll() const { return uebervoll_; }
    // Writes a new file and puts it in place of the old one only when complete; on
    // failure the old file stays and the result says why.
    Tergebnis buchspeichern(const std::filesystem::path& datei) const;
    // Position (1 to anzahl) of the last entry shown under the text; none is no failure.
    std::optional<int> eintragsuchen(const std::string& text) const;
    // The positions of every entry that a typed text names: its remark without case, or
    // its number with blanks and separators left out on both sides ("030 1234567" finds
    // "030/123 45 67"). More than one is for the caller to refuse.
    std::vector<int> eintraegefinden(std::string_view text) const;
    // The first entry whose number is this one as dialled: blanks and separators left out
    // on both sides, a leading "+" as "00", and the German country code "0049" as the
    // trunk prefix "0" ("+49 30 1234567" finds "030/123 45 67"); nullopt when none is.
    std::optional<int> nummernsuchen(std::string_view nummer) const;
    // The one entry a text typed by the user names, or why there is none: no
    // entry, or several, each named by its remark and number.
    Twert<int> eintragfinden(std::string_view utf8) const;
    // Positions outside 1 to anzahl give an empty entry or change nothing.
    Tbucheintrag eintrag(int position) const;              // 1 to anzahl
    void setzeintrag(int position, const Tbucheintrag& e);  // 1 to anzahl
    // The caller tests the editor's capacity; a book of dateieintraege stays as it is.
    void eintraganhaengen(const Tbucheintrag& e);
    void eintragloeschen(int position);                     // the entries behind move one place forward

    using Teintragsbytes = std::array<uint8_t, bucheintraggroesse>;
    std::vector<Teintragsbytes> eintraege() const;  // as they stand, in their order
    // Saves under a lock beside the file, merged with what another instance saved since
    // basis (the book as this one last read or wrote it): an entry the file gained is
    // appended (while the file's count can hold it), an entry it lost that this book kept unchanged goes
    // here too. So two instances keep each other's additions, edits and deletions.
    Tergebnis buchzusammenfuehrenundspeichern(const std::filesystem::path& datei,
                                              const std::vector<Teintragsbytes>& basis);

private:
    std::vector<uint8_t> eintraege_;  // anzahl_ x 372 bytes
    int anzahl_ = 0;
    bool uebervoll_ = false;
};

