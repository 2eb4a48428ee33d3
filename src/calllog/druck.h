// The drawing surface of the monthly printout and the page logic that uses it.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/ergebnis.h"

class Tdruckflaeche {
public:
    virtual ~Tdruckflaeche() = default;
    // Starts the job, or says why none can be started.
    virtual Tergebnis beginnen() = 0;
    virtual void textzeichnen(int x, int y, const std::string& text) = 0;
    virtual int texthoehe(const std::string& text) = 0;
    // The advance of a text in the current font, in device units.
    virtual int textbreite(const std::string& text) = 0;
    virtual int seitenhoehe() = 0;
    // The width of the printable area in device units; nothing is drawn beyond it.
    virtual int seitenbreite() = 0;
    virtual void neueseite() = 0;
    virtual void schriftfest() = 0;  // fixed pitch, in the size of the printout
    // Ends the job and sends it, or says why it failed. Its value names where the
    // printout went when that is not a printer (a PDF file); empty for a printer.
    virtual Twert<std::string> beenden() = 0;
    virtual void abbrechen() = 0;
};
using Tdruckerfabrik = std::function<std::unique_ptr<Tdruckflaeche>()>;

// What is printed: a table of columns under their headings, then lines of text.
// All texts UTF-8.
struct Tdrucktabelle {
    std::string kopfzusatz;              // follows the month in every page heading
    std::vector<std::string> spalten;    // the columns' headings
    size_t anzahl = 0;                   // rows
    // The cells of row i, one per column (fewer leave the rest empty).
    std::function<void(size_t i, std::vector<std::string>& zellen)> zeile;
    std::vector<std::string> schluss;    // after the rows, below an empty line
};

// Left margin of the printout in device units; the right one is as wide.
constexpr int druckrand = 20;
// What stands for the rest of a text cut at the right margin: "…".
constexpr const char* auslassung = "\xE2\x80\xA6";

// The columns' left edges: each column as wide as its widest text (heading or cell)
// in the surface's current font, then the room of two blanks.
std::vector<int> druckspaltenkanten(Tdruckflaeche& drucker, const Tdrucktabelle& tabelle);

// A text cut to fit a width, ending in the auslassung when cut; the text itself when it
// fits, empty when not even the auslassung does.
std::string druckgekuerzt(Tdruckflaeche& drucker, const std::string& text, int breite);
// A text broken into lines that each fit a width: at blanks where it can, inside a
// word longer than the width. At least one character stands on each line; a text is cut
// between characters, never inside one.
std::vector<std::string> druckumbrochen(Tdruckflaeche& drucker, const std::string& text, int breite);

// Prints a month: on every page the heading "Protokoll für <monat><zusatz> Seite n",
// an empty line and the columns' headings, then the rows; the closing lines at the end.
// Everything keeps inside the right margin: the last column's texts wrap onto further
// lines below themselves, any other text too long for the page ends cut with "…".
// Where the printout went (as Tdruckflaeche::beenden), or why it could not be started or
// failed.
Twert<std::string> monatdrucken(Tdruckflaeche& drucker, const std::string& monat, const Tdrucktabelle& tabelle);
