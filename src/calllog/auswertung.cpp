/*
 * Sums the calls of a year per month, per entry and per provider, and scales the running month's
 * cost up to its end. Tjahressammler takes months, or pieces of them, through hinzu and hands its
 * sums over in ergebnis, which empties it and so comes last and once. One jahrauswerten feeds it
 * from months already in memory; the others read the files one by one. jahrlesen and alleanrufe
 * serve callers that want the calls themselves.
 */
#include "calllog/auswertung.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "util/kalender.h"

const char* const ohneeintragtext = "ohne Eintrag";
const char* const ohneanbietertext = "Telekom";

void Tsumme::hinzu(const Tanruf& a)
{
    ++anrufe;
    sekunden += a.dauer;
    // A call of unknown cost still counts in anrufe and sekunden, so kosten covers anrufe minus
    // unbekannt calls.
    if (a.kostenbekannt)
        kosten += a.kosten;
    else
        ++unbekannt;
}

Tsumme summieren(const std::vector<Tanruf>& anrufe)
{
    Tsumme s;
    for (const Tanruf& a : anrufe)
        s.hinzu(a);
    return s;
}

namespace {

// The sums of a year, month by month as the months come.
class Tjahressammler {
public:
    explicit Tjahressammler(int jahr) { w_.jahr = jahr; }

    void hinzu(int monatsnummer, const Tmonatsdaten& daten)
    {
        // The number becomes an array index below, 1 to 0 and 12 to 11. A month outside that range
        // is dropped whole, its nichtlesbar count included.
        if (monatsnummer < 1 || monatsnummer > 12)
            return;
        w_.nichtlesbar += daten.nichtlesbar;
        Tsumme& monat = w_.monate[static_cast<size_t>(monatsnummer - 1)];
        for (const Tanruf& a : daten.anrufe) {
            monat.hinzu(a);
            w_.gesamt.hinzu(a);
            // A call by a provider counts for its entry, and for its provider.
            const Teintragsteile teile = eintragsteile(a.eintrag);
            hinzu(nummern_, teile.eintrag.empty() ? std::string_view(ohneeintragtext) : teile.eintrag, a);
            // A call without a provider lands in the same sum as one whose entry names "Telekom",
            // since both use the same key.
            hinzu(anbieter_, teile.anbieter.empty() ? std::string_view(ohneanbietertext) : teile.anbieter, a);
        }
    }

    Tjahresauswertung ergebnis(const Tzeitpunkt& jetzt)
    {
        Tjahresauswertung w = std::move(w_);
        w.nummern = liste(nummern_, w.gesamt);
        w.anbieter = liste(anbieter_, w.gesamt);
        if (jetzt.jahr == w.jahr && jetzt.monat >= 1 && jetzt.monat <= 12) {
            w.laufend = true;
            w.laufendermonat = jetzt.monat;
            w.bisher = w.monate[static_cast<size_t>(jetzt.monat - 1)].kosten;
            w.hochrechnung = Tbetrag::ausdm(hochrechnen(w.bisher.dm(), jetzt));
        }
        return w;
    }

private:
    using Tsummen = std::map<std::string, Tnummersumme, std::less<>>;

    static void hinzu(Tsummen& summen, std::string_view name, const Tanruf& a)
    {
        // The transparent std::less<> lets find compare a string_view directly, so a std::string
        // is built when a name first appears and not for each call.
        auto n = summen.find(name);
        if (n == summen.end())
            n = summen.emplace(std::string(name), Tnummersumme{}).first;
        n->second.summe.hinzu(a);
        if (a.modem)
            n->second.modem.hinzu(a);
    }

    // Most expensive first, then the most calls.
    static std::vector<Tnummersumme> liste(Tsummen& summen, const Tsumme& gesamt)
    {
        std::vector<Tnummersumme> l;
        l.reserve(summen.size());
        for (auto& [eintrag, n] : summen) {
            n.eintrag = eintrag;
            // Without any known cost the share is 0 instead of a division by zero. An entry with
            // 250 of 1000 hundertstelpfennig gets 0.25.
            n.anteil = gesamt.kosten > Tbetrag{} ? static_cast<double>(n.summe.kosten.hundertstelpfennig) /
                                                        static_cast<double>(gesamt.kosten.hundertstelpfennig)
                                                  : 0;
            l.push_back(std::move(n));
        }
        std::stable_sort(l.begin(), l.end(), [](const Tnummersumme& a, const Tnummersumme& b) {
            if (a.summe.kosten != b.summe.kosten)
                return a.summe.kosten > b.summe.kosten;
            return a.summe.anrufe > b.summe.anrufe;
        });
        return l;
    }

    Tjahresauswertung w_;
    Tsummen nummern_;
    Tsummen anbieter_;
};

}  // namespace

Tjahresauswertung jahrauswerten(int jahr, const std::vector<Tmonatsinhalt>& monate,
                                const Tzeitpunkt& jetzt)
{
    Tjahressammler sammler(jahr);
    for (const Tmonatsinhalt& m : monate)
        sammler.hinzu(m.monat, m.daten);
    return sammler.ergebnis(jetzt);
}

Tjahresauswertung jahrauswerten(int jahr, const std::vector<Tmonat>& monate, const Tzeitpunkt& jetzt,
                                std::vector<std::filesystem::path>& nichtgelesen)
{
    // An empty fortschritt cannot stop the reading, so the optional holds a value here.
    return *jahrauswerten(jahr, monate, jetzt, nichtgelesen, {});
}

namespace {

// A month is summed in pieces of whole lines of about this size, so that a reading can
// tell how far it is and be stopped within a large month.
constexpr std::size_t lesestueck = 1u << 20;

}  // namespace

std::optional<Tjahresauswertung> jahrauswerten(int jahr, const std::vector<Tmonat>& monate,
                                               const Tzeitpunkt& jetzt,
                                               std::vector<std::filesystem::path>& nichtgelesen,
                                               const Tfortschritt& fortschritt)
{
    // The list is newest first; the year's files oldest first, with their sizes for the
    // measure of the way.
    std::vector<const Tmonat*> dateien;
    std::uintmax_t gesamt = 0;
    for (auto m = monate.rbegin(); m != monate.rend(); ++m) {
        if (m->jahr != jahr)
            continue;
        dateien.push_back(&*m);
        std::error_code fehler;
        const std::uintmax_t groesse = std::filesystem::file_size(m->datei, fehler);
        // On an error file_size gives the largest number of its type, which must not enter the
        // total.
        if (!fehler)
            gesamt += std::min<std::uintmax_t>(groesse, monatsdateigrenze);
    }
    std::uintmax_t fertig = 0;
    const auto weiter = [&](std::uintmax_t dazu) {
        fertig += dazu;
        if (!fortschritt)
            return true;
        // fertig is capped at gesamt because a file may have grown, or its size been unknown, when
        // gesamt was made. 1 of 4 MiB read gives 250.
        const auto promille = gesamt > 0 ? static_cast<int>(std::min<std::uintmax_t>(fertig, gesamt) * 1000 / gesamt) : 0;
        return fortschritt(promille);
    };
    if (!weiter(0))
        return std::nullopt;

    Tjahressammler sammler(jahr);
    // One month is read and let go before the next.
    for (const Tmonat* m : dateien) {
        const Twert<std::string> l = monatsdateilesen(m->datei);
        if (!l) {
            nichtgelesen.push_back(m->datei);
            continue;
        }
        const std::string_view inhalt = *l;
        std::size_t anfang = 0;
        while (anfang < inhalt.size()) {
            // The search for a line's end starts one lesestueck on, so a piece ends just behind a
            // line feed and no line is split between two pieces. The min keeps the start inside
            // the text for the last piece; without a final line feed that piece ends at the text's
            // size. 2.5 MiB of short lines make three pieces.
            std::size_t ende = inhalt.find('\n', std::min(anfang + lesestueck, inhalt.size() - 1));
            ende = ende == std::string_view::npos ? inhalt.size() : ende + 1;
            sammler.hinzu(m->monat, monatsdatenlesen(inhalt.substr(anfang, ende - anfang)));
            if (!weiter(ende - anfang))
                return std::nullopt;
            anfang = ende;
        }
    }
    return sammler.ergebnis(jetzt);
}

double hochrechnen(double bisher, const Tzeitpunkt& jetzt)
{
    const int tage = monatstage(static_cast<int16_t>(jetzt.monat), static_cast<int16_t>(jetzt.jahr));
    // The present day counts by its hours alone, hence tag - 1. At midnight beginning the 11th of
    // a 30-day month 10 days are gone, so a cost of 20 becomes 20 * 30 / 10 = 60.
    const double vergangen = (jetzt.tag - 1) * 86400.0 + jetzt.stunde * 3600.0 +
                             jetzt.minute * 60.0 + jetzt.sekunde + jetzt.hundertstel / 100.0;
    // Too early in the month for a pace: the cost so far stands for the month.
    if (tage <= 0 || vergangen < 3600.0)
        return bisher;
    const double monat = tage * 86400.0;
    return vergangen >= monat ? bisher : bisher * monat / vergangen;
}

bool grenzeueberschritten(Tbetrag vorher, Tbetrag nachher, Tbetrag grenze)
{
    // With a limit of 50, 49 to 51 and 50 to 51 are crossings; 49 to 50 and 51 to 52 are not.
    return grenze > Tbetrag{} && vorher <= grenze && nachher > grenze;
}

Tjahreslesung jahrlesen(const std::vector<Tmonat>& monate, int jahr)
{
    Tjahreslesung j;
    // The list is newest first.
    for (auto m = monate.rbegin(); m != monate.rend(); ++m) {
        if (m->jahr != jahr)
            continue;
        const Twert<std::string> l = monatsdateilesen(m->datei);
        if (!l) {
            j.nichtgelesen.push_back(m->datei);
            continue;
        }
        // Two files of the same month stay two elements here; jahrauswerten adds them up under the
        // one month.
        j.monate.push_back({m->monat, monatsdatenlesen(*l)});
    }
    return j;
}

std::vector<Tanruf> alleanrufe(const Tjahreslesung& jahr)
{
    std::vector<Tanruf> anrufe;
    for (const Tmonatsinhalt& m : jahr.monate)
        anrufe.insert(anrufe.end(), m.daten.anrufe.begin(), m.daten.anrufe.end());
    return anrufe;
}
