// The monthly printout on Qt's default printer, or into a PDF file when there is none.
#pragma once
#include "calllog/druck.h"
#include "util/tabstops.h"
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One column of a printed line: its left edge in device units and its text.
struct Druckspalte {
    int x;
    std::string text;
    bool operator==(const Druckspalte&) const = default;
};

// A line's tab-separated columns: the first at x, column k + 1 at x plus percentage k
// of the printable width; columns beyond the given percentages follow the last one.
std::vector<Druckspalte> druckspalten(int x, const std::string& zeile, int seitenbreite,
                                      const Tabprozente& prozente);

// The PDF file that stands in for a printer: "Protokoll <monat>.pdf" in the directory,
// the month text (Windows-1252) kept from leaving it.
std::filesystem::path pdfdateiname(const std::filesystem::path& verzeichnis,
                                   const std::string& monat);

class Tqtdrucker final : public Tdruckflaeche {
public:
    enum class Ausgabe { automatisch, pdf };
    // automatisch: the default printer, or a PDF file in pdfverzeichnis when no printer
    // is installed; pdf: always the PDF file.
    explicit Tqtdrucker(std::filesystem::path pdfverzeichnis,
                       Ausgabe ausgabe = Ausgabe::automatisch);
    ~Tqtdrucker() override;

    // The month of the printout: names the job and the PDF file.
    void setzmonat(const std::string& monat) { monat_ = monat; }
    // Percentages of the printable width at which the tab-separated columns start.
    void setzspalten(const Tabprozente& prozente) { prozente_ = prozente; }

    bool beginnen(std::string& fehler) override;
    void textzeichnen(int x, int y, const std::string& text) override;
    int texthoehe(const std::string& text) override;
    int seitenhoehe() override;
    void neueseite() override;
    void schriftfest8() override;
    bool beenden(std::string& fehler, std::string& hinweis) override;
    void abbrechen() override;

private:
    std::filesystem::path pdfverzeichnis_;
    Ausgabe ausgabe_;
    std::string monat_;
    Tabprozente prozente_{};
    std::unique_ptr<QPrinter> drucker_;
    QPainter maler_;
    std::filesystem::path pdfdatei_;  // empty when printing on a printer
    bool seitenfehler_ = false;
};

// The maker that the context hands to the viewer.
Tdruckerfabrik qtdruckerfabrik(std::filesystem::path pdfverzeichnis);
