#include "platform/pfade.h"

#include <pwd.h>
#include <sys/types.h>
#include <vector>

#include "calllog/protokollansicht.h"
#include "util/datei.h"
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path Tprogrammpfade::telefonbuchdatei() const
{
    return programmverzeichnis / (programmdatei.stem().string() + ".CST");
}

fs::path Tprogrammpfade::anbieterdatei() const
{
    return programmverzeichnis / (programmdatei.stem().string() + "-anbieter.csv");
}

fs::path Tprogrammpfade::zonendatei() const
{
    return programmverzeichnis / (programmdatei.stem().string() + "-zonen.csv");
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

// The user's home: $HOME, else the passwd entry's; empty when there is neither, and then
// nothing is saved rather than something written into a shared place like /tmp.
fs::path heimatordner()
{
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return home;
    std::vector<char> puffer(16384);
    passwd eintrag{};
    passwd* gefunden = nullptr;
    if (::getpwuid_r(::getuid(), &eintrag, puffer.data(), puffer.size(), &gefunden) == 0 && gefunden &&
        gefunden->pw_dir && *gefunden->pw_dir && fs::path(gefunden->pw_dir).is_absolute())
        return gefunden->pw_dir;
    return {};
}

fs::path xdgverzeichnis(const char* variable, const char* untenhome)
{
    const char* wert = std::getenv(variable);
    if (wert && *wert && fs::path(wert).is_absolute())
        return wert;
    const fs::path home = heimatordner();
    return home.empty() ? fs::path() : home / untenhome;
}

// The files of the meter in a folder: the phone book and the month files.
std::vector<fs::path> datendateien(const fs::path& ordner, const std::string& buchname)
{
    std::vector<fs::path> dateien;
    std::error_code fehler;
    if (fs::is_regular_file(ordner / buchname, fehler))
        dateien.push_back(ordner / buchname);
    for (const Tmonatsdatei& m : monatsdateienlisten(ordner))
        if (fs::is_regular_file(m.datei, fehler))
            dateien.push_back(m.datei);
    return dateien;
}

}  // namespace

Tprogrammpfade programmpfadeermitteln(const fs::path& datenordner, bool anlegen)
{
    Tprogrammpfade p;
    std::error_code fehler;
    p.programmdatei = fs::read_symlink("/proc/self/exe", fehler);
    if (fehler || p.programmdatei.empty())
        p.programmdatei = fs::current_path() / "kostometer";
    // The data lives in one place, wherever the program runs from: the folder named on
    // the command line, or $XDG_DATA_HOME/kostometer.
    if (!datenordner.empty()) {
        p.programmverzeichnis = fs::absolute(datenordner, fehler);
        if (fehler)
            p.programmverzeichnis = datenordner;
    } else if (const fs::path daten = xdgverzeichnis("XDG_DATA_HOME", ".local/share"); !daten.empty()) {
        p.programmverzeichnis = daten / "kostometer";
    }
    if (anlegen && !p.programmverzeichnis.empty())
        fs::create_directories(p.programmverzeichnis, fehler);
    p.windowsverzeichnis = xdgverzeichnis("XDG_CONFIG_HOME", ".config");
    if (anlegen && !p.windowsverzeichnis.empty())
        fs::create_directories(p.windowsverzeichnis, fehler);
    return p;
}

Tumzug datenumziehen(const fs::path& von, const fs::path& nach, const std::string& buchname)
{
    Tumzug umzug;
    std::error_code fehler;
    if (von.empty() || nach.empty() || fs::equivalent(von, nach, fehler))
        return umzug;
    for (const fs::path& alt : datendateien(von, buchname)) {
        const fs::path neu = nach / alt.filename();
        if (fs::exists(fs::symlink_status(neu, fehler)))
            continue;  // a file already in the data folder is left as it is, and so is the old one
        // Copied, compared, and only then removed where it was.
        const Twert<std::string> inhalt = dateilesen(alt, ohnegrenze);
        if (!inhalt || !dateiersetzen(neu, *inhalt)) {
            umzug.fehler.push_back(alt);
            continue;
        }
        const Twert<std::string> kopie = dateilesen(neu, ohnegrenze);
        if (!kopie || *kopie != *inhalt) {
            umzug.fehler.push_back(alt);
            continue;
        }
        fs::remove(alt, fehler);
        umzug.verschoben.push_back(neu);
    }
    return umzug;
}
