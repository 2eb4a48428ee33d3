// The application core in a temporary folder, with a stepped clock and a phone book of
// the test's own.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "anwendung/anwendung.h"
#include "eintraege.h"
#include "phonebook/telefonbuch.h"
#include "stelluhr.h"
#include "testhilfen.h"

constexpr int r50tarif = 2;

inline Tbucheintrag eintrag(const std::string& nummer, const std::string& bemerkung)
{
    return testeintrag(nummer, bemerkung, vorgabetarif(r50tarif));
}

class Anwendung : public Verzeichnistest {
protected:
    // Monday, 4 March 1996, 10:00:00.00: Vormittag.
    Anwendung() : uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}) {}

    void bauen(const std::vector<Tbucheintrag>& buch = {}, Tseriellzugang* seriell = nullptr,
               Tquellenzugang* quellen = nullptr, bool ersteinstanz = true)
    {
        Ttelefonbuch b;
        for (const Tbucheintrag& e : buch)
            b.eintraganhaengen(e);
        ASSERT_TRUE(b.buchspeichern(verzeichnis / "kostometer.CST"));
        Tanwendungsdienste d;
        d.uhr = &uhr;
        d.seriell = seriell;
        d.quellen = quellen;
        d.ersteinstanz = ersteinstanz;
        d.dateien = {verzeichnis, verzeichnis / "kostometer.CST", verzeichnis / "WIN.INI"};
        app = std::make_unique<Tanwendung>(d);
        app->starten();
    }
    void ticken(int64_t hundertstel)
    {
        uhr.vorstellen(hundertstel);
        app->ticken();
    }
    std::vector<Tmeldung> meldungen(Tmeldung::Art art)
    {
        std::vector<Tmeldung> alle = app->meldungenabholen(), passende;
        std::copy_if(alle.begin(), alle.end(), std::back_inserter(passende),
                     [art](const Tmeldung& m) { return m.art == art; });
        return passende;
    }
    int position(const std::string& text) const
    {
        for (const Tlisteneintrag& l : app->liste())
            if (l.text == text)
                return l.position;
        return -1;
    }

    Tstelluhr uhr;
    std::unique_ptr<Tanwendung> app;
};

