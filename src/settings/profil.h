// The profile file WIN.INI: sections of keys in Windows-1252 with CR LF, read and
// written one key at a time like the Windows profile functions.
#pragma once
#include <filesystem>
#include <string>

class Tprofil {
public:
    explicit Tprofil(std::filesystem::path datei);
    const std::filesystem::path& datei() const { return datei_; }
    // Value of the key, or the default when the file, the section or the key is missing.
    // Section and key names are compared without case: A-Z and the Windows-1252 letters
    // À-Þ (but ×), Š, Œ, Ž, Ÿ with their small forms. Texts are Windows-1252; a value read
    // is trimmed of blanks and tabs and cut to 255 characters.
    std::string lesen(const std::string& sektion, const std::string& schluessel,
                      const std::string& vorgabe) const;
    // Integer as the profile functions read it: decimal, or hexadecimal after "0x" or "$";
    // the default when the key is missing or holds no number.
    int lesenzahl(const std::string& sektion, const std::string& schluessel, int vorgabe) const;
    // Writes the key, keeping every other line of the file; the new file replaces the
    // old one only when complete. False when the file cannot be written.
    bool schreiben(const std::string& sektion, const std::string& schluessel,
                   const std::string& wert);

private:
    std::filesystem::path datei_;
};
