// The monthly printout on Qt's default printer, or into a PDF file when there is none.
#pragma once
#include "calllog/druck.h"
#include "util/datei.h"
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The PDF file that stands in for a printer: "Protokoll <monat>.pdf" in the directory,
// the month text kept from leaving it.
std::filesystem::path pdfdateiname(const std::filesystem::path& verzeichnis,
                                   const std::string& monat);

// The margins and the font size of the printout.
constexpr double druckrandmm = 15;
constexpr int druckpunkte = 10;

class Tqtdrucker final : public Tdruckflaeche {
public:
    enum class Ausgabe { automatisch, pdf };
    // automatisch: the default printer, or a PDF file in pdfverzeichnis when no printer
    // is installed (the window asks the user where first, see setzpdfdatei); pdf: always
    // the PDF file.
    explicit Tqtdrucker(std::filesystem::path pdfverzeichnis,
                       Ausgabe ausgabe = Ausgabe::automatisch);
    // Draws on a printer set up elsewhere (a print preview or the print dialog's choice),
    // which stays the caller's. When it prints into a PDF file, the file is written like
    // every file the user saves.
    explicit Tqtdrucker(QPrinter* drucker);
    ~Tqtdrucker() override;

    Ausgabe ausgabe() const { return ausgabe_; }
    const std::filesystem::path& pdfverzeichnis() const { return pdfverzeichnis_; }
    // The month of the printout: names the job and the PDF file.
    void setzmonat(const std::string& monat) { monat_ = monat; }
    // The PDF file the user chose; empty takes pdfdateiname in the folder.
    void setzpdfdatei(std::filesystem::path datei) { gewaehlt_ = std::move(datei); }

    Tergebnis beginnen() override;
    void textzeichnen(int x, int y, const std::string& text) override;
    int texthoehe(const std::string& text) override;
    int textbreite(const std::string& text) override;
    int seitenhoehe() override;
    int seitenbreite() override;
    void neueseite() override;
    void schriftfest() override;
    Twert<std::string> beenden() override;
    void abbrechen() override;

private:
    // Lets the PDF file's replacement go, the temporary file with it.
    void dateiloslassen();

    std::filesystem::path pdfverzeichnis_;
    Ausgabe ausgabe_;
    std::string monat_;
    std::filesystem::path gewaehlt_;
    std::unique_ptr<QPrinter> eigener_;
    QPrinter* drucker_ = nullptr;
    QPainter maler_;
    std::filesystem::path pdfdatei_;  // empty when printing on a printer
    // The PDF file's replacement: the printer writes into its temporary file.
    std::unique_ptr<Tersetzung> ersetzung_;
    bool seitenfehler_ = false;
};

// A printer's page set up for the printout: A4, margins of druckrandmm.
void druckseiteeinrichten(QPrinter& drucker);
// True when the system knows at least one printer.
bool druckervorhanden();

// The maker that the context hands to the viewer.
Tdruckerfabrik qtdruckerfabrik(std::filesystem::path pdfverzeichnis);
