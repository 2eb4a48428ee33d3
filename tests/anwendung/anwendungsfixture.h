// The application core in a temporary folder, with a stepped clock and a phone book of
// the test's own.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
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

// A file's bytes; nullopt for none (or a folder in its place).
inline std::optional<std::string> dateiinhalt(const std::filesystem::path& datei)
{
    std::ifstream ein(datei, std::ios::binary);
    if (!ein || std::filesystem::is_directory(datei))
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(ein), {});
}

// What the application told since the last look, by kind.
struct Gesagt {
    std::vector<Tmeldung> alle;
    int toene(const std::string& name) const
    {
        int n = 0;
        for (const Tmeldung& m : alle)
            n += m.art == Tmeldung::Art::ton && m.text == name;
        return n;
    }
    std::vector<std::string> texte(Tmeldung::Art art) const
    {
        std::vector<std::string> t;
        for (const Tmeldung& m : alle)
            if (m.art == art)
                t.push_back(m.text);
        return t;
    }
};

// The dial-out as the application sees it, with the state the test gives it.
class Twaehlattrappe final : public Twaehler {
public:
    bool aktiv() const override { return an; }
    Tergebnis waehlen(const std::string& g, const Twahlauftrag& auftrag) override
    {
        an = true;
        geraet = g;
        nummer = auftrag.nummer;
        return {};
    }
    void auflegen() override
    {
        if (an)
            ++auflegungen;
        an = false;
    }
    std::string zustandstext() const override { return an ? zustand : std::string(); }
    // The line state of the device it dials on, as its own descriptor tells it.
    std::optional<bool> eigenerdcd(const std::string& g) const override
    {
        return an && g == geraet ? std::optional<bool>(dcd) : std::nullopt;
    }

    bool an = false;
    bool dcd = false;
    int auflegungen = 0;
    std::string geraet;
    std::string nummer;
    std::string zustand = "W\xC3\xA4hlt 0301234\xE2\x80\xA6";
};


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
    Gesagt gesagt() { return {app->meldungenabholen()}; }
    void sekunden(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i)
            ticken(100);
    }
    // The month file of the fixture's day.
    std::filesystem::path maerz() const { return verzeichnis / "M\xC3\xA4rz.96"; }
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

