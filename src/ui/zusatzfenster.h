// The windows that need the large libraries: the analysis with its chart (Qt Charts and
// OpenGL) and the printout with its preview (Qt's print support). The program loads
// them with a module when the user first opens one; the tests link them in.
#pragma once
#include "anwendung/protokolle.h"
#include "platform/kontext.h"
#include "platform/modul.h"
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// Asks where a file goes: title, file name, filter; the chosen path or empty.
using Tzusatzdateiwahl = std::function<QString(const QString& titel, const QString& name,
                                               const QString& filter)>;

// One month to print: its name and its table in the file's order.
struct Tdruckauftrag {
    std::string monat;
    Tdrucktabelle tabelle;
    QString vorschautitel;                 // the title of the print preview
    std::filesystem::path pdfverzeichnis;  // where a PDF goes by default
};

// What became of it: printed (hinweis may say where to), abandoned by the user, or
// failed (fehler says why, UTF-8; empty for a job that failed without a reason).
struct Tdruckausgang {
    bool gedruckt = false;
    bool abgebrochen = false;
    std::string fehler;
    std::string hinweis;
};

class Tzusatzfenster {
public:
    virtual ~Tzusatzfenster() = default;
    // Shows the analysis of the application's month files as a modal window over eltern;
    // jahr is the year shown first.
    virtual void auswertungzeigen(Tanwendung& anwendung, int jahr, QWidget* eltern, Tzusatzdateiwahl dateiwahl) = 0;
    // Prints the month on a surface of the maker: on the default printer through the
    // preview, with or without a printer installed (its print button leads to the print
    // dialog, its PDF button to a file); on any other surface straight.
    virtual Tdruckausgang monatdrucken(const Tdruckerfabrik& drucker, const Tdruckauftrag& auftrag,
                                       QWidget* eltern, const Tzusatzdateiwahl& dateiwahl) = 0;
    // The printer surface of the program: the default printer, or a PDF file in the
    // folder when there is none; null when printing is not available.
    virtual std::unique_ptr<Tdruckflaeche> druckflaeche(const std::filesystem::path& pdfverzeichnis) = 0;
};

// The windows of this program: linked in (tests), or the module's, loaded on the first
// call (the program); without the module an object that tells the user why.
Tzusatzfenster& zusatzfenster();
// The program's loader behind it: the module from the first of the folders that holds
// it, or the stand-in that tells the user why there is none.
Tzusatzfenster& zusatzfensterladen(const std::vector<std::filesystem::path>& ordner);

// The windows module: its windows are owned by the module.
inline constexpr Tmodul<Tzusatzfenster> fenstermodul{"kostometer-fenster.so", "kostometer_fenster", 2};
