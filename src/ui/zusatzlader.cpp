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

    void auswertungzeigen(Tkontext&, std::vector<Tmonat>, int, double, QWidget* eltern, Tzusatzdateiwahl) override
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
    static Tzusatzfenster* geladen = nullptr;
    static Tzusatzfehlt fehlt;
    if (geladen)
        return *geladen;
    // Tried again at each use until it loads: a module installed later is found.
    const Tmoduleintrag e = moduleintrag(ordner, zusatzmoduldatei, zusatzeintrag);
    if (e.adresse)
        geladen = reinterpret_cast<Tzusatzeintrag>(e.adresse)(zusatzschnittstelle);
    if (geladen)
        return *geladen;
    fehlt.grund = e.adresse ? "Die Programmdatei " + std::string(zusatzmoduldatei) + " passt nicht zu diesem Programm."
                            : e.ergebnis.grund();
    return fehlt;
}

Tzusatzfenster& zusatzfenster()
{
    return zusatzfensterladen(modulordner());
}
