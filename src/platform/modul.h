// Parts of the program that are loaded when first needed: shared modules in the
// program's private library folder, or beside the program in a build.
#pragma once
#include "util/ergebnis.h"
#include <filesystem>
#include <string>
#include <vector>

// The folders searched for a module, in this order: the installed module folder
// relative to the program's own folder, then that folder itself.
std::vector<std::filesystem::path> modulordner(const std::filesystem::path& programmdatei);
// The same for the running program.
std::vector<std::filesystem::path> modulordner();

// An entry point looked up in a module; adresse is null when the module or the entry
// could not be loaded, and ergebnis then says why in German.
struct Tmoduleintrag {
    void* adresse = nullptr;
    Tergebnis ergebnis;
};

// Loads the module file (a bare name such as "kostometer-ton.so") from the first of
// the folders that holds it and looks up the entry. A loaded module stays loaded for
// the life of the process; loading it again is cheap.
Tmoduleintrag moduleintrag(const std::vector<std::filesystem::path>& ordner, const std::string& datei,
                           const char* eintrag);
// The same from the folders of the running program.
Tmoduleintrag moduleintrag(const std::string& datei, const char* eintrag);
