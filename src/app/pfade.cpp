/*
 * Works out the folders the program reads and writes. The search starts from the running
 * executable, settles the data folder and then the configuration folder, and tries to create them.
 * The members of Tprogrammpfade derive single files from the folders found.
 */
#include "app/pfade.h"
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path Tprogrammpfade::telefonbuchdatei() const
{
    return programmverzeichnis / (programmdatei.stem().string() + ".CST");
}

fs::path Tprogrammpfade::profildatei() const
{
    return windowsverzeichnis / "WIN.INI";
}

fs::path Tprogrammpfade::tonverzeichnis() const
{
    std::error_code fehler;
    const fs::path nebenan = programmdatei.parent_path() / ".." / "share" / "kostometer" / "sounds";
    if (fs::is_directory(nebenan, fehler))
        return fs::weakly_canonical(nebenan, fehler);
    return KOSTO_SOUND_DIR;
}

namespace {

fs::path xdgverzeichnis(const char* variable, const char* untenhome)
{
    const char* wert = std::getenv(variable);
    // The XDG rules have a relative path ignored; it falls back to HOME like an unset one, and to
    // /tmp without HOME.
    if (wert && *wert && fs::path(wert).is_absolute())
        return wert;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / untenhome;
}

bool beschreibbar(const fs::path& verzeichnis)
{
    // Creating a file in a directory takes both write and search permission.
    return ::access(verzeichnis.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

Tprogrammpfade programmpfadeermitteln(const fs::path& datenordner)
{
    Tprogrammpfade p;
    std::error_code fehler;
    p.programmdatei = fs::read_symlink("/proc/self/exe", fehler);
    if (fehler || p.programmdatei.empty())
        p.programmdatei = fs::current_path() / "kostometer";
    p.programmverzeichnis = p.programmdatei.parent_path();
    // An installed program (its sounds lie in ../share/kostometer) never writes beside
    // itself, nor one whose directory cannot be written; its data lives in XDG_DATA_HOME.
    const bool installiert = fs::is_directory(p.programmverzeichnis / ".." / "share" / "kostometer", fehler);
    // A folder named by the caller wins, so the XDG data folder is not created in vain.
    if (datenordner.empty() && (installiert || !beschreibbar(p.programmverzeichnis))) {
        p.programmverzeichnis = xdgverzeichnis("XDG_DATA_HOME", ".local/share") / "kostometer";
        fs::create_directories(p.programmverzeichnis, fehler);
    }
    if (!datenordner.empty()) {
        // Made absolute, so a later change of the working directory does not move the data.
        p.programmverzeichnis = fs::absolute(datenordner, fehler);
        if (fehler)
            p.programmverzeichnis = datenordner;
        fs::create_directories(p.programmverzeichnis, fehler);
    }
    p.windowsverzeichnis = xdgverzeichnis("XDG_CONFIG_HOME", ".config");
    fs::create_directories(p.windowsverzeichnis, fehler);
    return p;
}
