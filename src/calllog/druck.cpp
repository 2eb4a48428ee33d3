#include "calllog/druck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>

#include "util/cp1252.h"

namespace {

int alsint(int64_t wert)
{
    return static_cast<int>(std::clamp<int64_t>(wert, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// One print run: the page number and the place on the page, shared by its routines.
class Tmonatsdruck {
public:
    Tmonatsdruck(Tdruckflaeche& drucker, const std::string& monat, const Tdrucktabelle& tabelle)
        : drucker_(drucker), monat_(monat), tabelle_(tabelle) {}

    void kopfdrucken()
    {
        // A page too short for its own heading would otherwise break again inside the
        // heading without end: no page break is taken while a heading is printed, so
        // each line of the list starts at most one new page.
        imkopf_ = true;
        textdrucken("Protokoll f\xC3\xBCr " + monat_ + tabelle_.kopfzusatz + " Seite " + std::to_string(seite_));
        textdrucken("");
        if (!kanten_.empty())
            zeiledrucken(tabelle_.spalten);
        imkopf_ = false;
    }

    // The first page's heading is in the job's font; the columns are measured in the
    // fixed font that everything after it uses.
    void spaltensetzen(std::vector<int> kanten)
    {
        kanten_ = std::move(kanten);
        imkopf_ = true;
        zeiledrucken(tabelle_.spalten);
        imkopf_ = false;
    }

    void textdrucken(const std::string& text)
    {
        drucker_.textzeichnen(druckrand, alsint(zeilenpos_), druckgekuerzt(drucker_, text, rechts() - druckrand));
        weiter(drucker_.texthoehe(text));
    }

    void zeiledrucken(const std::vector<std::string>& zellen)
    {
        // The last column's text wraps; its further lines follow the row, in its column.
        std::vector<std::string> rest;
        const int y = alsint(zeilenpos_);
        int hoehe = 0;
        for (size_t k = 0; k < zellen.size() && k < kanten_.size(); ++k) {
            if (zellen[k].empty())
                continue;
            const bool letzte = k + 1 == kanten_.size();
            // A column ends where the next begins, the last at the right margin.
            const int breite = (letzte ? rechts() : std::min(rechts(), kanten_[k + 1])) - kanten_[k];
            std::string text;
            if (letzte) {
                rest = druckumbrochen(drucker_, zellen[k], breite);
                text = std::move(rest.front());
                rest.erase(rest.begin());
            } else {
                text = druckgekuerzt(drucker_, zellen[k], breite);
            }
            if (!text.empty())
                drucker_.textzeichnen(kanten_[k], y, text);
            hoehe = std::max(hoehe, drucker_.texthoehe(zellen[k]));
        }
        weiter(hoehe > 0 ? hoehe : drucker_.texthoehe(""));
        for (const std::string& weiterer : rest) {
            drucker_.textzeichnen(kanten_.back(), alsint(zeilenpos_), weiterer);
            weiter(drucker_.texthoehe(weiterer));
        }
    }

private:
    int rechts() const { return drucker_.seitenbreite() - druckrand; }

    void weiter(int64_t hoehe)
    {
        // The height of the line just printed stands for the next line as well.
        zeilenpos_ += hoehe + 3;
        if (!imkopf_ && zeilenpos_ + hoehe + 3 > drucker_.seitenhoehe()) {
            drucker_.neueseite();
            zeilenpos_ = 0;
            ++seite_;
            kopfdrucken();
        }
    }

    Tdruckflaeche& drucker_;
    const std::string& monat_;
    const Tdrucktabelle& tabelle_;
    std::vector<int> kanten_;
    int64_t zeilenpos_ = 0;
    int seite_ = 1;
    bool imkopf_ = false;
};

// Where each character of a UTF-8 text begins, and the text's end: the places a text may
// be cut at.
std::vector<size_t> zeichengrenzen(const std::string& text)
{
    std::vector<size_t> grenzen;
    std::string_view rest = text;
    while (!rest.empty()) {
        grenzen.push_back(text.size() - rest.size());
        rest.remove_prefix(zeichenanfang(rest, 1).size());
    }
    grenzen.push_back(text.size());
    return grenzen;
}

}  // namespace

std::string druckgekuerzt(Tdruckflaeche& drucker, const std::string& text, int breite)
{
    if (drucker.textbreite(text) <= breite)
        return text;
    // The most characters that leave room for the auslassung, found by halving.
    const std::vector<size_t> grenze = zeichengrenzen(text);
    size_t passt = 0, zuviel = grenze.size() - 1;
    while (zuviel - passt > 1) {
        const size_t mitte = passt + (zuviel - passt) / 2;
        if (drucker.textbreite(text.substr(0, grenze[mitte]) + auslassung) <= breite)
            passt = mitte;
        else
            zuviel = mitte;
    }
    if (passt == 0 && drucker.textbreite(auslassung) > breite)
        return {};
    return text.substr(0, grenze[passt]) + auslassung;
}

std::vector<std::string> druckumbrochen(Tdruckflaeche& drucker, const std::string& text, int breite)
{
    auto rechtsohneblanks = [](std::string t) {
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    };
    std::vector<std::string> zeilen;
    std::string rest = text;
    while (drucker.textbreite(rest) > breite) {
        const std::vector<size_t> grenze = zeichengrenzen(rest);
        if (grenze.size() <= 2)
            break;  // one character stands on its line, whatever its width
        // The most characters that fit, at least one.
        size_t passt = 1, zuviel = grenze.size() - 1;
        while (zuviel - passt > 1) {
            const size_t mitte = passt + (zuviel - passt) / 2;
            (drucker.textbreite(rest.substr(0, grenze[mitte])) <= breite ? passt : zuviel) = mitte;
        }
        // Broken at the last blank before the first character that does not fit, else
        // inside the word.
        size_t ende = grenze[passt];
        if (rest[ende] != ' ')
            if (const size_t blank = rest.rfind(' ', ende); blank != std::string::npos &&
                                                            !rechtsohneblanks(rest.substr(0, blank)).empty())
                ende = blank;
        if (std::string zeile = rechtsohneblanks(rest.substr(0, ende)); !zeile.empty())
            zeilen.push_back(std::move(zeile));
        const size_t weiter = rest.find_first_not_of(' ', ende);
        rest.erase(0, weiter == std::string::npos ? rest.size() : weiter);
    }
    if (!rest.empty() || zeilen.empty())
        zeilen.push_back(std::move(rest));
    return zeilen;
}

std::vector<int> druckspaltenkanten(Tdruckflaeche& drucker, const Tdrucktabelle& tabelle)
{
    const size_t spalten = tabelle.spalten.size();
    std::vector<int> breite(spalten, 0);
    auto messen = [&](const std::vector<std::string>& zellen) {
        for (size_t k = 0; k < zellen.size() && k < spalten; ++k)
            if (!zellen[k].empty())
                breite[k] = std::max(breite[k], drucker.textbreite(zellen[k]));
    };
    messen(tabelle.spalten);
    std::vector<std::string> zellen;
    for (size_t i = 0; i < tabelle.anzahl && tabelle.zeile; ++i) {
        zellen.clear();
        tabelle.zeile(i, zellen);
        messen(zellen);
    }
    const int abstand = std::max(0, drucker.textbreite("  "));
    std::vector<int> kanten;
    int64_t x = druckrand;
    for (size_t k = 0; k < spalten; ++k) {
        kanten.push_back(alsint(x));
        x += int64_t{breite[k]} + abstand;
    }
    return kanten;
}

Twert<std::string> monatdrucken(Tdruckflaeche& drucker, const std::string& monat, const Tdrucktabelle& tabelle)
{
    if (Tergebnis e = drucker.beginnen(); !e)
        return e;
    try {
        Tmonatsdruck druck(drucker, monat, tabelle);
        druck.kopfdrucken();
        drucker.schriftfest();
        druck.spaltensetzen(druckspaltenkanten(drucker, tabelle));
        std::vector<std::string> zellen;
        for (size_t i = 0; i < tabelle.anzahl && tabelle.zeile; ++i) {
            zellen.clear();
            tabelle.zeile(i, zellen);
            druck.zeiledrucken(zellen);
        }
        if (!tabelle.schluss.empty()) {
            druck.textdrucken("");
            for (const std::string& zeile : tabelle.schluss)
                druck.textdrucken(zeile);
        }
    } catch (const std::exception& ausnahme) {
        // A printer driver's failure while drawing: the job goes, the reason is told.
        drucker.abbrechen();
        return Twert<std::string>::fehler(ausnahme.what());
    }
    return drucker.beenden();
}
