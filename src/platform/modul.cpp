/*
 * Finds a shared module in a list of folders, loads it and asks its C entry for the interface
 * object of one version. Each step that fails ends the call with a message of its own, so the
 * caller never gets a null object as a success.
 */
#include "platform/modul.h"

#include <dlfcn.h>
#include <system_error>

namespace fs = std::filesystem;

#ifndef KOSTO_MODULWEG
#define KOSTO_MODULWEG "../lib/kostometer"
#endif

std::vector<fs::path> modulordner(const fs::path& programmdatei)
{
    const fs::path hier = programmdatei.parent_path();
    // With the default KOSTO_MODULWEG, /usr/bin/kostometer gives /usr/lib/kostometer first and
    // then /usr/bin.
    return {(hier / KOSTO_MODULWEG).lexically_normal(), hier};
}

Twert<void*> modulobjekt(const std::vector<fs::path>& ordner, const char* datei, const char* eintrag, int version)
{
    fs::path gefunden;
    for (const fs::path& o : ordner) {
        std::error_code fehler;
        // With the error code, a folder that is missing or cannot be read counts as not holding
        // the file instead of throwing.
        if (fs::is_regular_file(o / datei, fehler)) {
            gefunden = o / datei;
            break;
        }
    }
    if (gefunden.empty()) {
        std::string orte;
        for (const fs::path& o : ordner)
            orte += (orte.empty() ? "" : ", ") + o.string();
        return Twert<void*>::fehler("Die Programmdatei " + std::string(datei) + " fehlt (gesucht in " + orte + ").");
    }
    // Bound at once, so that a module that does not fit fails here and not in use.
    void* modul = dlopen(gefunden.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!modul) {
        const char* grund = dlerror();
        return Twert<void*>::fehler("Die Programmdatei " + gefunden.string() + " kann nicht geladen werden: " +
                                    (grund ? grund : "unbekannter Fehler"));
    }
    void* adresse = dlsym(modul, eintrag);
    if (!adresse)
        return Twert<void*>::fehler("Die Programmdatei " + gefunden.string() + " passt nicht zu diesem Programm (" +
                                    eintrag + " fehlt).");
    void* objekt = reinterpret_cast<Tmoduleintrag>(adresse)(version);
    if (!objekt)
        return Twert<void*>::fehler("Die Programmdatei " + gefunden.string() +
                                    " passt nicht zu diesem Programm (nicht die Schnittstelle " +
                                    std::to_string(version) + ").");
    // The handle is not kept or closed: the object belongs to the module, and unloading it would
    // leave the pointer dangling.
    return objekt;
}

std::vector<fs::path> modulordner()
{
    std::error_code fehler;
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    // Only the parent folder of this path is used, so the fallback's file name does not matter.
    return modulordner(fehler ? fs::current_path() / "kostometer" : programm);
}
