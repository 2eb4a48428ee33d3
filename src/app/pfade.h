// Where the program keeps its files: the program directory (beside the executable,
// or the XDG data folder when that cannot be written) and the "Windows directory".
#pragma once
#include <filesystem>

struct Tprogrammpfade {
    std::filesystem::path programmdatei;        // the running executable
    std::filesystem::path programmverzeichnis;  // phone book and month files
    std::filesystem::path windowsverzeichnis;   // holds WIN.INI

    std::filesystem::path telefonbuchdatei() const;  // <programmverzeichnis>/<base name>.CST
    std::filesystem::path profildatei() const;       // <windowsverzeichnis>/WIN.INI
    // The installed sounds: ../share/kostometer/sounds beside the program file wherever
    // the program was installed to, else the folder named at build time.
    std::filesystem::path tonverzeichnis() const;
};

// The real places: /proc/self/exe, $XDG_DATA_HOME/kostometer, $XDG_CONFIG_HOME. A data
// folder named (--datenordner) holds the phone book and the month files instead.
Tprogrammpfade programmpfadeermitteln(const std::filesystem::path& datenordner = {});
