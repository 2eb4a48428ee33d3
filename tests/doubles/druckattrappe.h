// A printer surface that records what the printout draws, page by page, with the fonts'
// measures and the failures the test sets; a shared record outlives the surface, as the
// windows make and drop their surface themselves.
#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "calllog/druck.h"
#include "util/cp1252.h"

struct Tdruckaufnahme {
    struct Zelle {
        int x;
        std::string text;
        bool fest;  // drawn in the fixed-pitch font
    };
    int begonnen = 0;
    int beendet = 0;
    int abgebrochen = 0;
    int neueseiten = 0;
    // Per page: the cells drawn on each line, by the line's top.
    std::vector<std::map<int, std::vector<Zelle>>> seiten;

    // Per page its lines, top to bottom, the cells of each joined by trenner.
    std::vector<std::vector<std::string>> zeilen(const std::string& trenner = "\t") const
    {
        std::vector<std::vector<std::string>> z;
        for (const auto& seite : seiten) {
            z.emplace_back();
            for (const auto& [y, zellen] : seite) {
                std::string text;
                for (std::size_t k = 0; k < zellen.size(); ++k)
                    text += (k > 0 ? trenner : "") + zellen[k].text;
                z.back().push_back(text);
            }
        }
        return z;
    }
};

class Tdruckattrappe final : public Tdruckflaeche {
public:
    explicit Tdruckattrappe(int seitenhoehe, std::shared_ptr<Tdruckaufnahme> aufnahme = std::make_shared<Tdruckaufnahme>())
        : aufnahme(std::move(aufnahme)), seitenhoehe_(seitenhoehe) {}

    std::shared_ptr<Tdruckaufnahme> aufnahme;
    std::string beginnfehler;        // not empty: the job cannot start, for this reason
    std::string beendenfehler;       // not empty: the job fails at its end
    std::string hinweis;             // where the printout went, as a PDF surface says
    std::string werfenbei = "\x01";  // drawing this text throws, as a failing driver may
    int hoehe = 12, festhoehe = 10;  // line heights of the job's first font and the fixed one
    int zeichenbreite = 9, festzeichenbreite = 7;
    int breite = 1 << 20;            // the printable width: wide enough for any line unless set
    bool fest = false;

    Tergebnis beginnen() override
    {
        ++aufnahme->begonnen;
        if (!beginnfehler.empty())
            return Tergebnis::fehler(beginnfehler);
        aufnahme->seiten.emplace_back();
        return {};
    }
    void textzeichnen(int x, int y, const std::string& text) override
    {
        if (text == werfenbei)
            throw std::runtime_error("Druckerfehler");
        aufnahme->seiten.back()[y].push_back({x, text, fest});
    }
    int texthoehe(const std::string&) override { return fest ? festhoehe : hoehe; }
    int textbreite(const std::string& text) override
    {
        // Characters, not bytes: the texts are UTF-8.
        return static_cast<int>(zeichenzahl(text)) * (fest ? festzeichenbreite : zeichenbreite);
    }
    int seitenhoehe() override { return seitenhoehe_; }
    int seitenbreite() override { return breite; }
    void neueseite() override
    {
        ++aufnahme->neueseiten;
        aufnahme->seiten.emplace_back();
    }
    void schriftfest() override { fest = true; }
    Twert<std::string> beenden() override
    {
        ++aufnahme->beendet;
        if (!beendenfehler.empty())
            return Twert<std::string>::fehler(beendenfehler);
        return hinweis;
    }
    void abbrechen() override { ++aufnahme->abgebrochen; }

private:
    int seitenhoehe_;
};
