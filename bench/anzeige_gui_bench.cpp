// One refresh of the meter display while a call has run for a day under a phone
// book tariff of two-second units (the walk covers 43,200 units), by a zone, by a provider.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "stelluhr.h"
#include "testpfade.h"
#include "tonaufnahme.h"
#include "ui/protokolldialog.h"
#include "ui/tarifform.h"
#include "ui/modemsetup.h"
#include "ui/nedittarif.h"
#include "tariff/preisliste.h"
#include "tariff/telekomtarif.h"
#include "platform/qtext.h"

namespace {

// The main window on a stepped clock at Monday 4 March 1996, 10:00, its timer stopped.
struct Tmeter {
    QTemporaryDir verzeichnis;
    Tstelluhr uhr{Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}};
    Ttonaufnahme ton;
    Tkontext kontext;
    std::unique_ptr<Tanwendung> anwendung;
    std::unique_ptr<Ttarifform> form;

    Tmeter()
    {
        kontext.uhr = &uhr;
        kontext.ton = &ton;
        kontext.pfade = testpfade(verzeichnis.path().toStdString());
        anwendung = std::make_unique<Tanwendung>(anwendungsdienste(kontext));
        form = std::make_unique<Ttarifform>(kontext, *anwendung);
        form->zeitgeberuhr()->stop();
        form->show();
    }
    void messen(benchmark::State& state)
    {
        for (auto _ : state)
            form->anzeigeaktualisieren();
        state.SetLabel("cost " + form->gespraech().kostentext() + " DM");
    }
};

void BM_anzeigeaktualisieren_24h(benchmark::State& state)
{
    Tmeter m;
    Tbucheintrag eintrag;
    eintrag.setznummer("0190 8");
    Tnummertarif tarif;
    telekomtarif(tarif, 11);
    eintrag.setztarif(tarif);
    m.form->telefonbuch().eintraganhaengen(eintrag);
    m.form->listefuellen();
    auto* liste = m.form->findChild<QComboBox*>("Telefonnummer");
    liste->setCurrentIndex(m.form->listenindex("0190 8"));
    m.form->TelefonnummerChange();
    m.form->StartClick();
    m.uhr.vorstellensekunden(24 * 3600 - 1);
    m.messen(state);
}
BENCHMARK(BM_anzeigeaktualisieren_24h)->Unit(benchmark::kMicrosecond);

// The same day-long call charged by the grid: the zone's band walk over every band of the day.
void BM_anzeigeaktualisieren_zone24h(benchmark::State& state)
{
    Tmeter m;
    m.form->findChild<QTableWidget*>("tarife")->setCurrentCell(4, 7);  // R200, Vormittag
    m.form->StartClick();
    m.uhr.vorstellensekunden(24 * 3600 - 1);
    m.messen(state);
}
BENCHMARK(BM_anzeigeaktualisieren_zone24h)->Unit(benchmark::kMicrosecond);

// The same day-long call through another provider: blocks of 60/1 by day and night
// windows over midnight, priced stretch by stretch.
void BM_anzeigeaktualisieren_anbieter24h(benchmark::State& state)
{
    Tmeter m;
    const std::string liste = std::string(preislistenkopf) +
                              "\nTele Blau;01081;R200;Mo-Fr;08:00;18:00;9,9;60/1;;;\n"
                              "Tele Blau;01081;R200;Mo-Fr;18:00;08:00;4,9;60/1;;;\n"
                              "Tele Blau;01081;R200;Sa-So;00:00;24:00;4,9;60/1;;;\n";
    if (!m.form->anwendung().anbietereinlesen(liste).gespeichert)
        state.SkipWithError("no store");
    m.form->findChild<QTableWidget*>("tarife")->setCurrentCell(4, 7);  // R200, Vormittag
    m.form->anwendung().anbieterwaehlen(1);
    m.form->StartClick();
    m.uhr.vorstellensekunden(24 * 3600 - 1);
    m.messen(state);
}
BENCHMARK(BM_anzeigeaktualisieren_anbieter24h)->Unit(benchmark::kMicrosecond);

// A refresh whose texts did not change: a typed duration, a grid cell chosen, no call.
void BM_anzeigeaktualisieren_unveraendert(benchmark::State& state)
{
    Tmeter m;
    m.form->findChild<QTableWidget*>("tarife")->setCurrentCell(3, 5);
    m.form->findChild<QLineEdit*>("dauer")->setText("5:30");
    m.messen(state);
}
BENCHMARK(BM_anzeigeaktualisieren_unveraendert)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
