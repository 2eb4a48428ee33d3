// The viewer's table of one month file: its lines in the file's order, the records
// read from them, the order sorted by a column, the filter and the sums. The list on
// screen and the printout both read it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "calllog/auswertung.h"
#include "calllog/druck.h"
#include "calllog/monatsdaten.h"

// The columns of the table.
enum Tprotokollspalte : int {
    spaltedatum, spaltebeginn, spalteende, spaltedauer, spaltekosten, spaltegesamt,
    spalteeintrag, spalteanbieter, protokollspalten
};
// The columns' headings, the file's heading words, "Eintrag" for the rest and "Anbieter"
// for the provider a call went through, which the entry field names after the entry.
extern const char* const protokollspaltentitel[protokollspalten];

// "4 Gespräche, Dauer 00:18:00, Kosten 1.78 DM (1 ohne bekannte Kosten)": the amount with
// a point like the list's.
std::string summentext(const Tsumme& s);

class Tprotokolltabelle {
public:
    // A line longer than this (in characters) shows cut; its record is read from the whole line.
    static constexpr size_t zeigelaenge = 512;

    // The lines of a month file's bytes; the first heading line is taken as the heading
    // and not shown, empty lines are left out.
    void laden(std::string_view inhalt);
    // The lines go; the column sorted by and the filter stay for the next month.
    void leeren();

    // All lines shown or not, in the file's order.
    size_t zeilenzahl() const { return zeilen_.size(); }
    // The lines shown, in the order sorted: indices of the file's lines.
    const std::vector<uint32_t>& gezeigt() const { return gezeigt_; }
    bool gefiltert() const { return !filter_.empty(); }
    // Whether a call of the month went through another provider: only then the column
    // "Anbieter" is shown, copied and printed.
    bool mitanbieter() const { return mitanbieter_; }

    // The record a line holds, nullptr for a line that is none.
    const Tanruf* satz(uint32_t zeile) const;
    // A cell's text: the record's fields as the list shows them, the
    // entry column with the MODEM mark before the entry and its runs of blanks shrunk;
    // a line that is no record shows its words in the columns, the rest in the last.
    std::string zelle(uint32_t zeile, int spalte) const;
    // True when the line was longer than zeigelaenge and shows cut.
    bool abgeschnitten(uint32_t zeile) const;
    // The line as the list shows it, its columns joined by tabs.
    std::string zeilentext(uint32_t zeile) const;

    // Sorts by a column, stable, lines that are no record behind the records in the
    // file's order; a column below 0 is the file's order.
    void sortieren(int spalte, bool absteigend);
    int sortspalte() const { return sortspalte_; }
    // Shows only the lines whose entry field (entry and provider; a line that is no
    // record: its text) holds the text, compared without case; empty shows all.
    void filtern(std::string_view text);

    const Tmonatsdaten& daten() const { return daten_; }
    // The records of the lines given (indices into gezeigt()), of all lines shown, of the month.
    Tsumme summe(const std::vector<int>& reihen) const;
    Tsumme gezeigtsumme() const;
    Tsumme monatssumme() const { return summieren(daten_.anrufe); }

    // What the printout shows: the lines as the list shows them, in its sorted order, or
    // in the file's order when it is not sorted; the whole month with its running total,
    // or when filtered the lines shown without the running total. The heading says how
    // they are chosen and sorted; both end with the month's count, duration and cost.
    Tdrucktabelle drucktabelle() const;

private:
    // Per line: a record's index, or -(k + 1) for the k-th line that is none.
    std::vector<int32_t> zeilen_;
    struct Tandere {
        std::string text;  // runs of blanks shrunk, the first six made tabs; cut
        bool abgeschnitten = false;
    };
    std::vector<Tandere> andere_;
    Tmonatsdaten daten_;
    std::vector<uint32_t> reihenfolge_;
    std::vector<uint32_t> gezeigt_;
    std::string filter_;  // folded
    int sortspalte_ = -1;
    bool mitanbieter_ = false;
    bool absteigend_ = false;
};
