// Parts of the program that are loaded when first needed: shared modules in the
// program's private library folder, or beside the program in a build.
//
// A module is declared once, as a Tmodul of the interface it offers: its file, its one
// C entry and the version of the interface. The entry takes the version the program
// was built with and gives the module's interface object (owned by the module), or null
// when the module was built for another version. The program loads it with modulladen;
// the module defines its entry with KOSTO_MODULEINTRAG.
#pragma once
#include "util/ergebnis.h"
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The folders searched for a module, in this order: the installed module folder
// relative to the program's own folder, then that folder itself.
std::vector<std::filesystem::path> modulordner(const std::filesystem::path& programmdatei);
// The same for the running program.
std::vector<std::filesystem::path> modulordner();

template <class Schnittstelle>
struct Tmodul {
    const char* datei;    // a bare name such as "kostometer-ton.so"
    const char* eintrag;  // the C entry, such as "kostometer_ton"
    int version;          // of the interface between program and module
};

// What every entry is: the interface object for the version asked, or null.
using Tmoduleintrag = void* (*)(int version);

// Loads the file from the first of the folders that holds it, looks up the entry and
// asks it for the version; the reason in German when one of them fails. A loaded module
// stays loaded for the life of the process; loading it again is cheap.
Twert<void*> modulobjekt(const std::vector<std::filesystem::path>& ordner, const char* datei, const char* eintrag,
                         int version);

template <class Schnittstelle>
Twert<Schnittstelle*> modulladen(const Tmodul<Schnittstelle>& modul, const std::vector<std::filesystem::path>& ordner)
{
    Twert<void*> objekt = modulobjekt(ordner, modul.datei, modul.eintrag, modul.version);
    if (!objekt)
        return objekt.ergebnis();
    return static_cast<Schnittstelle*>(*objekt);
}

// The same from the folders of the running program.
template <class Schnittstelle>
Twert<Schnittstelle*> modulladen(const Tmodul<Schnittstelle>& modul)
{
    return modulladen(modul, modulordner());
}

// Defines the entry of a module: its name must be the one declared, and the object
// (a static of the module) must offer the declared interface.
#define KOSTO_MODULEINTRAG(name, modul, objekt)                                                        \
    static_assert(std::string_view(#name) == std::string_view((modul).eintrag));                       \
    extern "C" __attribute__((visibility("default"))) void* name(int version)                          \
    {                                                                                                  \
        using Tschnittstelle = std::remove_pointer_t<decltype(kostomodulschnittstelle(modul))>;       \
        static_assert(std::is_same_v<Tmoduleintrag, decltype(&name)>);                                 \
        return version == (modul).version ? static_cast<void*>(static_cast<Tschnittstelle*>(&(objekt))) \
                                          : nullptr;                                                   \
    }

// The interface a declaration names, for KOSTO_MODULEINTRAG.
template <class Schnittstelle>
Schnittstelle* kostomodulschnittstelle(const Tmodul<Schnittstelle>&);
