#include "calllog/druck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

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
        textdrucken("Protokoll f\xFCr " + monat_ + tabelle_.kopfzusatz + " Seite " + std::to_string(seite_));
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
        drucker_.textzeichnen(druckrand, alsint(zeilenpos_), text);
        weiter(drucker_.texthoehe(text));
    }

    void zeiledrucken(const std::vector<std::string>& zellen)
    {
        const int y = alsint(zeilenpos_);
        int hoehe = 0;
        for (size_t k = 0; k < zellen.size() && k < kanten_.size(); ++k) {
            if (zellen[k].empty())
                continue;
            drucker_.textzeichnen(kanten_[k], y, zellen[k]);
            hoehe = std::max(hoehe, drucker_.texthoehe(zellen[k]));
        }
        weiter(hoehe > 0 ? hoehe : drucker_.texthoehe(""));
    }

private:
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

}  // namespace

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
