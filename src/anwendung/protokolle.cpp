/*
 * Lists the data folder's month files and finds among them, by its path, the one holding the last
 * logged call.
 */
#include "anwendung/protokolle.h"

std::vector<Tmonat> protokollmonate(const Tanwendung& anwendung)
{
    const std::filesystem::path& ordner = anwendung.dateien().datenordner;
    if (ordner.empty())
        return {};
    return monatelisten(ordner, anwendung.uhr().jetzt().jahr);
}

const Tmonat* letztermonat(const Tanwendung& anwendung, const std::vector<Tmonat>& monate)
{
    const std::filesystem::path& datei = anwendung.letzteprotokolldatei();
    if (datei.empty())
        return nullptr;
    // The result points into the caller's list, so it must not outlive it.
    for (const Tmonat& m : monate)
        if (m.datei == datei)
            return &m;
    return nullptr;
}
