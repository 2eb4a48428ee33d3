/*
 * Holds one month file as a table that can be sorted, filtered, summed and printed. laden sorts
 * the lines into call records and other lines, with zeilen_ keeping the file's order by pointing
 * into either store. From there sortieren builds reihenfolge_ and filtern picks gezeigt_ out of
 * it, so a change of order has to run through the filter again. Cell texts are made on demand from
 * the records. Row numbers mean lines of the file, except in summe, which takes positions in the
 * shown list.
 */
#include "calllog/protokolltabelle.h"

#include <algorithm>
#include <numeric>

#include "calllog/export.h"
#include "calllog/protokollansicht.h"
#include "util/cp1252.h"

const char* const protokollspaltentitel[protokollspalten] = {
    "Datum(Ende)", "Beginn", "Ende", "Dauer", "Kosten", "Gesamt", "Eintrag", "Anbieter"};

namespace {

// Folds the value into a single day before it is formatted; the added day and second remainder
// turn -1 into the day's last second instead of a negative time.
std::string uhrzeittext(int32_t sekunden)
{
    return sekundentext(((sekunden % sekundenprotag) + sekundenprotag) % sekundenprotag);
}

std::string datumsfeld(const Tanruf& a)
{
    char jahr[8];
    std::snprintf(jahr, sizeof jahr, "%04d", a.jahr);
    // Gives the day two digits, so 7 becomes "07".
    const char tag[3] = {static_cast<char>('0' + a.tag / 10 % 10), static_cast<char>('0' + a.tag % 10), 0};
    return std::string(tag) + "." + kurzermonatsname(a.monat) + "." + jahr;
}

// The mark and a text, each run of blanks one blank.
std::string geschrumpft(const Tanruf& a, std::string_view text)
{
    // The blank after the mark is left out when no text follows it.
    std::string t = a.modem ? (text.empty() ? "MODEM" : "MODEM ") : "";
    bool blank = false;
    for (char c : text) {
        if (c == ' ') {
            if (!blank)
                t += ' ';
            blank = true;
        } else {
            t += c;
            blank = false;
        }
    }
    return t;
}

// The whole entry field, as the filter looks into it.
std::string volltext(const Tanruf& a)
{
    // Keeps the mark and the provider, so a filter also finds calls by these, although the
    // provider has a column of its own.
    return geschrumpft(a, a.eintrag);
}

// The entry without the provider, and the provider.
std::string eintragsspalte(const Tanruf& a)
{
    return geschrumpft(a, eintragsteile(a.eintrag).eintrag);
}

std::string anbieterspalte(const Tanruf& a)
{
    return std::string(eintragsteile(a.eintrag).anbieter);
}

// Needle and text have to be folded by the same rule, or enthaelt would miss matches; nadel must
// come to it already folded.
std::string gefaltet(std::string_view text)
{
    return kleingeschrieben(text, Faltung::windows1252);
}

// True when the folded needle stands in the text, compared without case. The text is
// folded into one buffer kept for all lines.
bool enthaelt(std::string_view text, const std::string& nadel)
{
    if (nadel.size() > text.size())
        return false;
    thread_local std::string gefaltet;
    // assign replaces the text of the line before but can reuse its memory, which spares an
    // allocation for most lines of a long month.
    gefaltet.assign(text);
    kleinschreiben(gefaltet, Faltung::windows1252);
    return gefaltet.find(nadel) != std::string::npos;
}

int64_t endmoment(const Tanruf& a)
{
    // Widened to 64 bits before the multiplication, as a day number times the seconds of a day can
    // exceed 32 bits.
    return int64_t{datumzutagnummer(a.tag, a.monat, a.jahr)} * sekundenprotag + a.ende;
}

int64_t startmoment(const Tanruf& a)
{
    // The record's date is that of the end, so the start needs its own day: a call from 23:50 to
    // 00:10 began on the day before its date.
    return int64_t{anrufstarttag(a)} * sekundenprotag + a.beginn;
}

}  // namespace

std::string summentext(const Tsumme& s)
{
    // The literals are split after \xA4 because a hex escape takes in every hex digit that
    // follows, and the "c" of "ch" is one.
    std::string text = std::to_string(s.anrufe) + (s.anrufe == 1 ? " Gespr\xC3\xA4" "ch" : " Gespr\xC3\xA4" "che") +
                       ", Dauer " + sekundentext(s.sekunden) + ", Kosten " + betragtext(s.kosten) + " DM";
    if (s.unbekannt > 0)
        text += " (" + std::to_string(s.unbekannt) + " ohne bekannte Kosten)";
    return text;
}

// Sort column, direction and filter_ are left alone on purpose of reuse: laden applies them to the
// next month's lines.
void Tprotokolltabelle::leeren()
{
    zeilen_ = {};
    andere_ = {};
    daten_ = {};
    reihenfolge_ = {};
    gezeigt_ = {};
    mitanbieter_ = false;
}

void Tprotokolltabelle::laden(std::string_view inhalt)
{
    leeren();
    // An upper bound for the lines, as the last one may lack its line feed: two lines with one
    // line feed between them give 2. With this reserve, adding records does not reallocate
    // daten_.anrufe.
    const size_t zeilenzahl = static_cast<size_t>(std::count(inhalt.begin(), inhalt.end(), '\n')) + 1;
    zeilen_.reserve(zeilenzahl);
    daten_.anrufe.reserve(zeilenzahl);
    bool kopfgelesen = false;
    zeilendurchlaufen(inhalt, [&](std::string_view zeile) {
        if (zeile.empty())
            return;
        // Only the first heading is dropped. A later one becomes a row of its own, yet is not
        // counted as unreadable below.
        if (!kopfgelesen && istkopfzeile(zeile)) {
            kopfgelesen = true;
            return;
        }
        // Read in its place: no record is moved after it is made.
        Tanruf& a = daten_.anrufe.emplace_back();
        if (anruflesen(zeile, a)) {
            zeilen_.push_back(static_cast<int32_t>(daten_.anrufe.size() - 1));
            // One call with a provider is enough to bring in the provider's column for the whole
            // month.
            mitanbieter_ = mitanbieter_ || !eintragsteile(a.eintrag).anbieter.empty();
            return;
        }
        // Takes back the record made on trial; a refers to nothing from here on.
        daten_.anrufe.pop_back();
        if (!istkopfzeile(zeile) && zeile.find_first_not_of(' ') != std::string_view::npos)
            ++daten_.nichtlesbar;
        Tandere andere;
        // One byte a character in the file: the line is cut before it is read.
        andere.abgeschnitten = zeile.size() > zeigelaenge;
        andere.text = zeileumformen(cp1252zuutf8(zeile.substr(0, zeigelaenge)));
        // Other lines are stored as negative numbers, shifted by one so that the first differs
        // from record 0: andere_[0] is -1, andere_[1] is -2, and -n - 1 leads back. The size must
        // be taken before the push_back below.
        zeilen_.push_back(-static_cast<int32_t>(andere_.size()) - 1);
        andere_.push_back(std::move(andere));
    });
    // Also fills reihenfolge_ and, through filtern, gezeigt_, which leeren has emptied.
    sortieren(sortspalte_, absteigend_);
}

const Tanruf* Tprotokolltabelle::satz(uint32_t zeile) const
{
    // Null stands both for a row past the end and for a line that is no entry, so callers have to
    // test it.
    if (zeile >= zeilen_.size() || zeilen_[zeile] < 0)
        return nullptr;
    return &daten_.anrufe[static_cast<size_t>(zeilen_[zeile])];
}

bool Tprotokolltabelle::abgeschnitten(uint32_t zeile) const
{
    return zeile < zeilen_.size() && zeilen_[zeile] < 0 &&
           andere_[static_cast<size_t>(-zeilen_[zeile] - 1)].abgeschnitten;
}

std::string Tprotokolltabelle::zelle(uint32_t zeile, int spalte) const
{
    if (zeile >= zeilen_.size() || spalte < 0 || spalte >= protokollspalten)
        return {};
    if (const Tanruf* a = satz(zeile)) {
        switch (spalte) {
        case spaltedatum: return datumsfeld(*a);
        case spaltebeginn: return uhrzeittext(a->beginn);
        case spalteende: return uhrzeittext(a->ende);
        case spaltedauer: return uhrzeittext(a->dauer);
        case spaltekosten: return a->kostenbekannt ? betragtext(a->kosten) : std::string("unb.");
        case spaltegesamt: return betragtext(a->gesamt);
        case spalteanbieter: return anbieterspalte(*a);
        default: return eintragsspalte(*a);
        }
    }
    // The entry column of such a line already takes all the rest of its text, so nothing is left
    // for the provider.
    if (spalte == spalteanbieter)
        return {};
    const std::string& text = andere_[static_cast<size_t>(-zeilen_[zeile] - 1)].text;
    size_t anfang = 0;
    // Steps over one tab per column. In "a", tab, "b", tab, "c", column 1 starts at 2 and ends
    // before the tab at 3, giving "b"; a line with too few tabs gives an empty cell.
    for (int k = 0; k < spalte; ++k) {
        anfang = text.find('\t', anfang);
        if (anfang == std::string::npos)
            return {};
        ++anfang;
    }
    const size_t ende = spalte == spalteeintrag ? std::string::npos : text.find('\t', anfang);
    return text.substr(anfang, ende == std::string::npos ? std::string::npos : ende - anfang);
}

std::string Tprotokolltabelle::zeilentext(uint32_t zeile) const
{
    // A row past the end falls through to the loop, where its cells are all empty and the trailing
    // tabs are removed again, leaving an empty text.
    if (zeile < zeilen_.size() && zeilen_[zeile] < 0)
        return andere_[static_cast<size_t>(-zeilen_[zeile] - 1)].text;
    std::string text;
    for (int k = 0; k < protokollspalten; ++k) {
        if (k == spalteanbieter && !mitanbieter_)
            break;
        if (k > 0)
            text += '\t';
        text += zelle(zeile, k);
    }
    // No entry (and no provider): the line ends after the total, as it does in the file.
    while (!text.empty() && text.back() == '\t')
        text.pop_back();
    return text;
}

void Tprotokolltabelle::sortieren(int spalte, bool absteigend)
{
    sortspalte_ = spalte;
    absteigend_ = absteigend;
    reihenfolge_.resize(zeilen_.size());
    // Starts from the file's order each time, so an earlier sort leaves no trace. A column outside
    // the table keeps this order, with the other lines in their places.
    std::iota(reihenfolge_.begin(), reihenfolge_.end(), 0u);
    if (spalte >= 0 && spalte < protokollspalten) {
        // Lines that are no entry stay behind the entries in the file's order.
        auto ende = std::stable_partition(reihenfolge_.begin(), reihenfolge_.end(),
                                          [&](uint32_t i) { return zeilen_[i] >= 0; });
        // Valid for entries only: a negative number in zeilen_ would index out of range. The
        // partition above keeps such rows out of the sorted part.
        auto a = [&](uint32_t i) -> const Tanruf& { return daten_.anrufe[static_cast<size_t>(zeilen_[i])]; };
        std::vector<std::string> schluessel;
        if (spalte == spalteeintrag || spalte == spalteanbieter) {
            // The texts compared, made once for the sort and let go after it.
            schluessel.resize(daten_.anrufe.size());
            // Keys are numbered like daten_.anrufe, not like the rows, so the comparison goes
            // through zeilen_ to find them.
            for (size_t k = 0; k < daten_.anrufe.size(); ++k)
                schluessel[k] = sortierschluessel(spalte == spalteeintrag ? eintragsspalte(daten_.anrufe[k])
                                                                          : anbieterspalte(daten_.anrufe[k]));
        }
        auto vor = [&](uint32_t i, uint32_t j) -> bool {
            const Tanruf& x = a(i);
            const Tanruf& y = a(j);
            switch (spalte) {
            case spaltebeginn: return startmoment(x) < startmoment(y);
            case spaltedauer: return x.dauer < y.dauer;
            case spaltekosten:
                // An unknown cost counts as Tbetrag{-1}, below a cost of 0, and so stays apart
                // from calls that were free.
                return (x.kostenbekannt ? x.kosten : Tbetrag{-1}) < (y.kostenbekannt ? y.kosten : Tbetrag{-1});
            case spaltegesamt: return x.gesamt < y.gesamt;
            case spalteeintrag:
            case spalteanbieter:
                return schluessel[static_cast<size_t>(zeilen_[i])] < schluessel[static_cast<size_t>(zeilen_[j])];
            // Date and end share this case, as the date is the end's; sorting by end therefore
            // goes by day first, then by time.
            default: return endmoment(x) < endmoment(y);
            }
        };
        // Swapping the arguments, rather than negating the result, keeps the comparison strict,
        // and calls that compare equal stay in the file's order in both directions.
        if (absteigend)
            std::stable_sort(reihenfolge_.begin(), ende, [&](uint32_t i, uint32_t j) { return vor(j, i); });
        else
            std::stable_sort(reihenfolge_.begin(), ende, vor);
    }
    filtern(filter_);
}

void Tprotokolltabelle::filtern(std::string_view text)
{
    // Blanks around the text do not count.
    const size_t links = text.find_first_not_of(' ');
    text = links == std::string_view::npos ? std::string_view() : text.substr(links, text.find_last_not_of(' ') - links + 1);
    // When sortieren calls, text is a view of filter_ itself; gefaltet builds a separate string
    // before the assignment replaces what the view shows.
    filter_ = gefaltet(text);
    gezeigt_.clear();
    if (filter_.empty()) {
        gezeigt_ = reihenfolge_;
        return;
    }
    for (uint32_t i : reihenfolge_) {
        const bool passt = zeilen_[i] >= 0 ? enthaelt(volltext(daten_.anrufe[static_cast<size_t>(zeilen_[i])]), filter_)
                                           : enthaelt(andere_[static_cast<size_t>(-zeilen_[i] - 1)].text, filter_);
        if (passt)
            gezeigt_.push_back(i);
    }
}

Tsumme Tprotokolltabelle::summe(const std::vector<int>& reihen) const
{
    Tsumme s;
    // reihen holds positions in gezeigt_, so they must come from the present sort and filter.
    // Positions out of range and lines that are no entry add nothing; one given twice counts
    // twice.
    for (int r : reihen)
        if (r >= 0 && static_cast<size_t>(r) < gezeigt_.size())
            if (const Tanruf* a = satz(gezeigt_[static_cast<size_t>(r)]))
                s.hinzu(*a);
    return s;
}

Tsumme Tprotokolltabelle::gezeigtsumme() const
{
    Tsumme s;
    for (uint32_t i : gezeigt_)
        if (const Tanruf* a = satz(i))
            s.hinzu(*a);
    return s;
}

Tdrucktabelle Tprotokolltabelle::drucktabelle() const
{
    Tdrucktabelle t;
    const bool gefiltert = this->gefiltert();
    const bool sortiert = sortspalte_ >= 0 && sortspalte_ < protokollspalten;
    // The provider's column only for a month that has calls through one.
    const int spalten = mitanbieter_ ? protokollspalten : spalteanbieter;
    // The running total goes when filtered, since it would include calls that are not printed.
    for (int k = 0; k < spalten; ++k)
        if (!gefiltert || k != spaltegesamt)
            t.spalten.emplace_back(protokollspaltentitel[k]);
    // The lines shown, in the order they are shown in; unsorted, the file's order.
    std::vector<uint32_t> zeilen;
    if (gefiltert || sortiert) {
        zeilen = gezeigt_;
        if (!sortiert)
            std::sort(zeilen.begin(), zeilen.end());
    }
    std::vector<std::string> zusatz;
    if (gefiltert)
        zusatz.emplace_back("gefiltert, ohne laufende Summe");
    if (sortiert)
        zusatz.push_back(std::string("sortiert nach ") + protokollspaltentitel[sortspalte_] +
                         (absteigend_ ? ", absteigend" : ""));
    // Joins the notes into one bracket; with both set it reads " (gefiltert, ohne laufende Summe;
    // sortiert nach Dauer, absteigend)".
    for (size_t i = 0; i < zusatz.size(); ++i)
        t.kopfzusatz += (i == 0 ? " (" : "; ") + zusatz[i] + (i + 1 == zusatz.size() ? ")" : "");
    const bool auswahl = gefiltert || sortiert;
    // Has to be read before zeilen is moved into the function below. Without filter and sort
    // zeilen stays empty, and row i is simply line i of the file.
    t.anzahl = auswahl ? zeilen.size() : zeilen_.size();
    // The row numbers are owned by the function, but the cells are read through this: the table
    // must outlive t and not be loaded anew while t is in use. Cells are appended, so zellen has
    // to arrive empty.
    t.zeile = [this, auswahl, gefiltert, spalten, zeilen = std::move(zeilen)](size_t i, std::vector<std::string>& zellen) {
        const uint32_t z = auswahl ? zeilen[i] : static_cast<uint32_t>(i);
        for (int k = 0; k < spalten; ++k)
            if (!gefiltert || k != spaltegesamt)
                zellen.push_back(zelle(z, k));
    };
    // The filtered sum comes first, and the month's sum follows in either case.
    if (gefiltert)
        t.schluss.push_back("Gefiltert: " + summentext(gezeigtsumme()));
    std::string monat = "Monat: " + summentext(monatssumme());
    if (daten_.nichtlesbar > 0)
        monat += " \xE2\x80\x93 " + nichtlesbartext(daten_.nichtlesbar);
    t.schluss.push_back(std::move(monat));
    return t;
}
