// Where the program keeps its files: the program directory (beside the executable,
// or the XDG data folder when that cannot be written) and the "Windows directory".
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct Tprogrammpfade {
    std::filesystem::path programmdatei;        // the running executable
    std::filesystem::path programmverzeichnis;  // the data folder: phone book and month files
    std::filesystem::path windowsverzeichnis;   // holds WIN.INI

    std::filesystem::path telefonbuchdatei() const;  // <programmverzeichnis>/<base name>.CST
    std::filesystem::path profildatei() const;       // <windowsverzeichnis>/WIN.INI
    // The providers' price lists in force, and the zones of entries asked for a provider
    // that prices zones: files of our own beside the phone book.
    std::filesystem::path anbieterdatei() const;     // <programmverzeichnis>/<base name>-anbieter.csv
    std::filesystem::path zonendatei() const;        // <programmverzeichnis>/<base name>-zonen.csv
    // The installed sounds: ../share/kostometer/sounds beside the program file wherever
    // the program was installed to, else the folder named at build time.
    std::filesystem::path tonverzeichnis() const;
};

// The real places: /proc/self/exe, $XDG_DATA_HOME/kostometer, $XDG_CONFIG_HOME, with
// the passwd entry's home when HOME is unset. A data folder named (--datenordner) holds
// the phone book and the month files instead. A place that cannot be found is empty:
// then nothing is read from it or written to it. The folders are made only with
// anlegen, for the window, which writes; a job that only reads makes nothing.
Tprogrammpfade programmpfadeermitteln(const std::filesystem::path& datenordner = {}, bool anlegen = true);

// Old files beside the program (the phone book buchname and the month files) brought
// into the data folder: copied, checked, then removed where they were. A file the data
// folder already holds is left untouched there, and the old one stays.
struct Tumzug {
    std::vector<std::filesystem::path> verschoben;  // as they lie now
    std::vector<std::filesystem::path> fehler;      // left where they were
};
Tumzug datenumziehen(const std::filesystem::path& von, const std::filesystem::path& nach,
                     const std::string& buchname);
