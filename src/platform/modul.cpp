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
    return {(hier / KOSTO_MODULWEG).lexically_normal(), hier};
}

Tmoduleintrag moduleintrag(const std::vector<fs::path>& ordner, const std::string& datei, const char* eintrag)
{
    Tmoduleintrag e;
    fs::path gefunden;
    for (const fs::path& o : ordner) {
        std::error_code fehler;
        if (fs::is_regular_file(o / datei, fehler)) {
            gefunden = o / datei;
            break;
        }
    }
    if (gefunden.empty()) {
        std::string orte;
        for (const fs::path& o : ordner)
            orte += (orte.empty() ? "" : ", ") + o.string();
        e.ergebnis = Tergebnis::fehler("Die Programmdatei " + datei + " fehlt (gesucht in " + orte + ").");
        return e;
    }
    // Bound at once, so that a module that does not fit fails here and not in use.
    void* modul = dlopen(gefunden.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!modul) {
        const char* grund = dlerror();
        e.ergebnis = Tergebnis::fehler("Die Programmdatei " + gefunden.string() + " kann nicht geladen werden: " +
                                       (grund ? grund : "unbekannter Fehler"));
        return e;
    }
    e.adresse = dlsym(modul, eintrag);
    if (!e.adresse)
        e.ergebnis = Tergebnis::fehler("Die Programmdatei " + gefunden.string() + " passt nicht zu diesem Programm (" +
                                       eintrag + " fehlt).");
    return e;
}

std::vector<fs::path> modulordner()
{
    std::error_code fehler;
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    return modulordner(fehler ? fs::current_path() / "kostometer" : programm);
}

Tmoduleintrag moduleintrag(const std::string& datei, const char* eintrag)
{
    return moduleintrag(modulordner(), datei, eintrag);
}
