// The analysis and the printout themselves, as the module and the tests have them.
#pragma once
#include "ui/zusatzfenster.h"

class Tzusatz final : public Tzusatzfenster {
public:
    void auswertungzeigen(Tanwendung& anwendung, int jahr, QWidget* eltern, Tzusatzdateiwahl dateiwahl) override;
    Tdruckausgang monatdrucken(const Tdruckerfabrik& drucker, const Tdruckauftrag& auftrag,
                               QWidget* eltern, const Tzusatzdateiwahl& dateiwahl) override;
    std::unique_ptr<Tdruckflaeche> druckflaeche(const std::filesystem::path& pdfverzeichnis) override;
};
