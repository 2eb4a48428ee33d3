/*
 * Finds the month files of a folder by their names alone and shapes names and lines for display.
 * monatsdateienlisten reads each name as text, lets istmonatsdatei decide and sorts what is left;
 * zeileumformen and monatstext stand on their own.
 */
#include "calllog/protokollansicht.h"

#include <algorithm>
#include <system_error>

#include "calllog/protokoll.h"
#include "util/cp1252.h"
#include "util/zeittext.h"

namespace {

// Case is folded for a to z only; "März" and "MÄRZ" stay different.
bool beginntmit(const std::string& text, const std::string& anfang)
{
    return text.size() >= anfang.size() &&
           gleichohnefall(std::string_view(text).substr(0, anfang.size()), anfang, Faltung::ascii);
}

}  // namespace

bool istmonatsdatei(const std::string& name)
{
    size_t punkt = name.rfind('.');
    if (punkt == std::string::npos)
        return false;
    if (textzuzahl(name.substr(punkt + 1, 3)) <= 0)
        return false;
    // Only the beginning has to match, so a name may go on after the month.
    for (int monat = 1; monat <= 12; ++monat)
        if (beginntmit(name, langermonatsname(monat).substr(0, 12)))
            return true;
    return false;
}

// Sorted by the names' bytes, so that the list does not depend on the file system.
std::vector<Tmonatsdatei> monatsdateienlisten(const std::filesystem::path& verzeichnis)
{
    std::vector<Tmonatsdatei> liste;
    std::error_code fehler;
    std::filesystem::directory_iterator it(verzeichnis, fehler);
    // A folder that cannot be opened gives an empty list, not an error.
    if (fehler)
        return liste;
    for (; it != std::filesystem::directory_iterator(); it.increment(fehler)) {
        if (fehler)
            break;
        std::string roh = it->path().filename().native();
        std::string name = dateinamentext(roh);
        if (!istmonatsdatei(name))
            continue;
        // istmonatsdatei lets through only names with a point, so find has a hit here.
        name[name.find('.')] = ' ';
        liste.push_back({name, it->path()});
    }
    std::sort(liste.begin(), liste.end(), [](const Tmonatsdatei& a, const Tmonatsdatei& b) {
        return a.datei.filename().native() < b.datei.filename().native();
    });
    return liste;
}

std::string zeileumformen(std::string zeile)
{
    // In place: the result is never longer than the line.
    char* ziel = zeile.data();
    // Each character read gives at most one written, so ziel never overtakes the reading. "a", two
    // blanks and "b" become "a", a tab and "b", and resize drops the fourth character.
    zeileumformenin(zeile, [&ziel](char c) { *ziel++ = c; });
    zeile.resize(static_cast<size_t>(ziel - zeile.data()));
    return zeile;
}

std::string monatstext(int monat, int jahr)
{
    // 2005 gives 5, which is then padded to "05".
    int zweistellig = ((jahr % 100) + 100) % 100;
    std::string jahrtext = std::to_string(zweistellig);
    if (jahrtext.size() < 2)
        jahrtext = "0" + jahrtext;
    return langermonatsname(monat) + " " + jahrtext;
}
