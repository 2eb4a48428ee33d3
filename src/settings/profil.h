// The profile file WIN.INI: sections of keys in Windows-1252 with CR LF, read and written
// here; the texts in and out are UTF-8. Either loaded
// once, read and set in memory and stored in one replacement of the file, or read and
// written one key at a time like the Windows profile functions.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "util/ergebnis.h"

class Tprofil {
public:
    // A profile read from the file at every call of lesen and schreiben.
    explicit Tprofil(std::filesystem::path datei);
    // The file read once; lesen, lesenzahl and setzen work on its lines until speichern.
    // A missing file is an empty profile; one that cannot be read reads as empty too, and
    // speichern refuses to replace it.
    static Tprofil laden(std::filesystem::path datei);

    const std::filesystem::path& datei() const { return datei_; }
    // Why the loaded file could not be read; success for a missing file.
    const Tergebnis& ladeergebnis() const { return ladeergebnis_; }

    // Value of the key, or the default when the file, the section or the key is missing.
    // Section and key names are compared without case: A-Z and the Windows-1252 letters
    // À-Þ (but ×), Š, Œ, Ž, Ÿ with their small forms. A value read is trimmed of blanks
    // and tabs and cut to 255 characters.
    std::string lesen(const std::string& sektion, const std::string& schluessel,
                      const std::string& vorgabe) const;
    // Integer as the profile functions read it: decimal, or hexadecimal after "0x" or "$";
    // the default when the key is missing or holds no number.
    int lesenzahl(const std::string& sektion, const std::string& schluessel, int vorgabe) const;
    // Whether the section holds the key at all.
    bool enthaelt(const std::string& sektion, const std::string& schluessel) const;

    // Sets the key in the loaded lines, keeping every other line: an existing key in
    // place, a new one at the end of its section, a new section at the end of the file.
    // Refused when no key name is left after cleaning. A character that Windows-1252
    // lacks is set (and read back) as '?'.
    Tergebnis setzen(const std::string& sektion, const std::string& schluessel, const std::string& wert);
    // The loaded lines in one replacement of the file; on failure the file stays as it
    // was and the result says why. A profile that could not be loaded is never replaced.
    Tergebnis speichern() const;

    // Writes the key, keeping every other line of the file; the new file replaces the
    // old one only when complete; the result says why the key or the file could not be
    // written. A loaded profile sets the key in its lines and stores them; otherwise the
    // file is read anew.
    Tergebnis schreiben(const std::string& sektion, const std::string& schluessel,
                        const std::string& wert);

private:
    std::filesystem::path datei_;
    bool geladen_ = false;
    Tergebnis ladeergebnis_;
    std::vector<std::string> zeilen_;  // UTF-8 with their own line ends, written back byte for byte
    std::size_t laenge_ = 0;           // the bytes of all lines, in UTF-8
};
