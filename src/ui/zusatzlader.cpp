// The program's analysis and printout: the windows module, loaded when the user first
// opens one of them, so that Qt Charts, OpenGL and the print support stay out of the
// start-up.
#include "platform/modul.h"
#include "ui/zusatzfenster.h"
#include <QMessageBox>
#include <QWidget>

namespace {

// Stands in while the module cannot be loaded: says why, and does nothing else.
class Tzusatzfehlt final : public Tzusatzfenster {
public:
    std::string grund;

    void auswertungzeigen(Tanwendung&, int, QWidget* eltern, Tzusatzdateiwahl) override
    {
        QMessageBox::critical(eltern, eltern ? eltern->windowTitle() : QString("Kostometer"),
                              QString::fromUtf8("Die Auswertung kann nicht geöffnet werden.\n%1")
                                  .arg(QString::fromStdString(grund)));
    }
    Tdruckausgang monatdrucken(const Tdruckerfabrik&, const Tdruckauftrag&, QWidget*,
                               const Tzusatzdateiwahl&) override
    {
        Tdruckausgang a;
        a.fehler = "Das Drucken ist nicht möglich.\n" + grund;
        return a;
    }
    std::unique_ptr<Tdruckflaeche> druckflaeche(const std::filesystem::path&) override { return nullptr; }
};

}  // namespace

Tzusatzfenster& zusatzfensterladen(const std::vector<std::filesystem::path>& ordner)
{
    // Looked up at each use: a loaded module is found again at once, a module installed
    // after a failed attempt is found then.
    static Tzusatzfehlt fehlt;
    const Twert<Tzusatzfenster*> fenster = modulladen(fenstermodul, ordner);
    if (fenster)
        return **fenster;
    fehlt.grund = fenster.grund();
    return fehlt;
}

Tzusatzfenster& zusatzfenster()
{
    return zusatzfensterladen(modulordner());
}
