#include "calllog/druck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

namespace {

// One print run: the page number and the place on the page, shared by its routines.
class Tmonatsdruck {
public:
    Tmonatsdruck(Tdruckflaeche& drucker, const std::string& monat)
        : drucker_(drucker), monat_(monat) {}

    void kopfdrucken()
    {
        // A page too short for its own heading would otherwise break again inside the
        // heading without end: no page break is taken while a heading is printed, so
        // each line of the list starts at most one new page.
        imkopf_ = true;
        zeiledrucken("Protokoll f\xFCr " + monat_ + " Seite " + std::to_string(seite_));
        zeiledrucken("");
        imkopf_ = false;
    }

    void zeiledrucken(const std::string& text)
    {
        drucker_.textzeichnen(20, static_cast<int>(std::clamp<int64_t>(
                                      zeilenpos_, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max())),
                              text);
        // The height of the line just printed stands for the next line as well.
        int64_t hoehe = drucker_.texthoehe(text);
        zeilenpos_ += hoehe + 3;
        if (!imkopf_ && zeilenpos_ + hoehe + 3 > drucker_.seitenhoehe()) {
            drucker_.neueseite();
            zeilenpos_ = 0;
            ++seite_;
            kopfdrucken();
        }
    }

private:
    Tdruckflaeche& drucker_;
    const std::string& monat_;
    int64_t zeilenpos_ = 0;
    int seite_ = 1;
    bool imkopf_ = false;
};

}  // namespace

bool monatdrucken(Tdruckflaeche& drucker, const std::string& monat,
                  const std::vector<std::string>& zeilen, std::string& fehler,
                  std::string& hinweis)
{
    if (!drucker.beginnen(fehler))
        return false;
    try {
        Tmonatsdruck druck(drucker, monat);
        druck.kopfdrucken();
        // The first heading keeps the font the job started with; everything after it
        // is in the fixed-pitch font.
        drucker.schriftfest();
        for (const std::string& zeile : zeilen)
            druck.zeiledrucken(zeile);
    } catch (const std::exception& ausnahme) {
        drucker.abbrechen();
        fehler = ausnahme.what();
        return false;
    }
    return drucker.beenden(fehler, hinweis);
}
