// One refresh of the meter display while a call has run for a day under a phone
// book tariff of two-second units (the walk covers 43,200 units).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "stelluhr.h"
#include "testpfade.h"
#include "tonaufnahme.h"
#include "ui/protokolldialog.h"
#include "ui/tarifform.h"
#include "ui/modemsetup.h"
#include "ui/nedittarif.h"
#include "tariff/telekomtarif.h"
#include "platform/qtext.h"

namespace {

void BM_anzeigeaktualisieren_24h(benchmark::State& state)
{
    QTemporaryDir verzeichnis;
    Tstelluhr uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0});
    Ttonaufnahme ton;
    Tkontext kontext;
    kontext.uhr = &uhr;
    kontext.ton = &ton;
    kontext.pfade = testpfade(verzeichnis.path().toStdString());
    Ttarifform form(kontext);
    form.zeitgeberuhr()->stop();
    form.show();

    Tbucheintrag eintrag;
    eintrag.setznummer("0190 8");
    Tnummertarif tarif;
    telekomtarif(tarif, 11);
    eintrag.setztarif(tarif);
    form.telefonbuch().eintraganhaengen(eintrag);
    form.listefuellen();
    auto* liste = form.findChild<QComboBox*>("Telefonnummer");
    liste->setCurrentIndex(form.listenindex("0190 8"));
    form.TelefonnummerChange();
    form.StartClick();
    uhr.vorstellensekunden(24 * 3600 - 1);

    for (auto _ : state)
        form.anzeigeaktualisieren();
    state.SetLabel("cost " + form.gespraech().kostentext() + " DM");
}
BENCHMARK(BM_anzeigeaktualisieren_24h)->Unit(benchmark::kMicrosecond);

// The same day-long call charged by the grid: the zone's band walk over every band of the day.
void BM_anzeigeaktualisieren_zone24h(benchmark::State& state)
{
    QTemporaryDir verzeichnis;
    Tstelluhr uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0});
    Ttonaufnahme ton;
    Tkontext kontext;
    kontext.uhr = &uhr;
    kontext.ton = &ton;
    kontext.pfade = testpfade(verzeichnis.path().toStdString());
    Ttarifform form(kontext);
    form.zeitgeberuhr()->stop();
    form.show();
    form.findChild<QTableWidget*>("tarife")->setCurrentCell(4, 7);  // R200, Vormittag
    form.StartClick();
    uhr.vorstellensekunden(24 * 3600 - 1);

    for (auto _ : state)
        form.anzeigeaktualisieren();
    state.SetLabel("cost " + form.gespraech().kostentext() + " DM");
}
BENCHMARK(BM_anzeigeaktualisieren_zone24h)->Unit(benchmark::kMicrosecond);

// A refresh whose texts did not change: a typed duration, a grid cell chosen, no call.
void BM_anzeigeaktualisieren_unveraendert(benchmark::State& state)
{
    QTemporaryDir verzeichnis;
    Tstelluhr uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0});
    Ttonaufnahme ton;
    Tkontext kontext;
    kontext.uhr = &uhr;
    kontext.ton = &ton;
    kontext.pfade = testpfade(verzeichnis.path().toStdString());
    Ttarifform form(kontext);
    form.zeitgeberuhr()->stop();
    form.show();
    auto* gitter = form.findChild<QTableWidget*>("tarife");
    gitter->setCurrentCell(3, 5);
    form.findChild<QLineEdit*>("dauer")->setText("5:30");
    for (auto _ : state)
        form.anzeigeaktualisieren();
    state.SetLabel("cost " + form.gespraech().kostentext() + " DM");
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
