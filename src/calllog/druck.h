// The drawing surface of the monthly printout and the page logic that uses it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Tdruckflaeche {
public:
    virtual ~Tdruckflaeche() = default;
    // Starts the job; false with a message when no job can be started.
    virtual bool beginnen(std::string& fehler) = 0;
    virtual void textzeichnen(int x, int y, const std::string& text) = 0;  // Windows-1252
    virtual int texthoehe(const std::string& text) = 0;
    virtual int seitenhoehe() = 0;
    virtual void neueseite() = 0;
    virtual void schriftfest() = 0;  // fixed pitch, in the size of the printout
    // Ends the job and sends it; false with a message when it failed. hinweis names
    // where the printout went when it is not a printer (a PDF file).
    virtual bool beenden(std::string& fehler, std::string& hinweis) = 0;
    virtual void abbrechen() = 0;
};
using Tdruckerfabrik = std::function<std::unique_ptr<Tdruckflaeche>()>;

// Prints the lines of one month with headings "Protokoll für <monat> Seite n".
// False with a message when the job could not be started or failed.
bool monatdrucken(Tdruckflaeche& drucker, const std::string& monat,
                  const std::vector<std::string>& zeilen, std::string& fehler,
                  std::string& hinweis);
