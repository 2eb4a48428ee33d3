// Opening a month file of 10,000 and of 100,000 lines in the log viewer, and sorting it.
#include "ui/protokolldialog.h"
#include "ui/protokollmodell.h"
#include "ui/tarifform.h"
#include "platform/pfade.h"
#include "testpfade.h"
#include "util/uhr.h"
#include "stelluhr.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Writes lines that differ in their five-digit number up to 100,000 lines. For i = 100: 08.Jan,
// 04:40:00, total 12.00, number 00100. Duration and cost are the same in every line.
void monatschreiben(const std::filesystem::path& pfad, int zeilen)
{
    {
        // The name is fixed to January 1996, the month at which both benchmarks set their clock.
        // The stream closes with the inner block, so the file is whole on return.
        std::ofstream datei(pfad / "Januar.96", std::ios::binary);
        datei << "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";
        for (int i = 0; i < zeilen; ++i) {
            char zeile[160];
            std::snprintf(zeile, sizeof zeile,
                          "%02d.Jan.1996  %02d:%02d:00  %02d:%02d:30  00:00:30  0.12  %d.%02d"
                          "   MODEM  Tante Erna (0221 %05d)\r\n",
                          i % 31 + 1, i % 24, i % 60, i % 24, i % 60, i * 12 / 100, i * 12 % 100, i);
            datei << zeile;
        }
    }
}

void monatoeffnen(benchmark::State& state)
{
    QTemporaryDir verzeichnis;
    const std::filesystem::path pfad(verzeichnis.path().toStdString());
    const int zeilen = static_cast<int>(state.range(0));
    monatschreiben(pfad, zeilen);
    Tstelluhr uhr({1996, 1, 15, 12, 0, 0, 0});
    Tkontext kontext;
    // The context keeps only a pointer to the clock, so the clock is declared first and outlives
    // the application and the dialog.
    kontext.uhr = &uhr;
    kontext.pfade = testpfade(pfad);
    Tanwendung anwendung(anwendungsdienste(kontext));
    Tprotokolldialog dialog(kontext, anwendung);
    dialog.show();
    // The first showing is handled here, outside the timed loop.
    QApplication::processEvents();
    for (auto _ : state) {
        dialog.protokolleChange();
        // Lay out and paint what the user would see.
        QApplication::processEvents();
    }
    // The heading stands above the list, not in it.
    if (dialog.modell().rowCount() != zeilen)
        state.SkipWithError("the month file was not read completely");
}
BENCHMARK(monatoeffnen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A click on a header section with 100,000 lines: sort by cost and show.
void monatsortieren(benchmark::State& state)
{
    QTemporaryDir verzeichnis;
    const std::filesystem::path pfad(verzeichnis.path().toStdString());
    monatschreiben(pfad, 100000);
    Tstelluhr uhr({1996, 1, 15, 12, 0, 0, 0});
    Tkontext kontext;
    kontext.uhr = &uhr;
    kontext.pfade = testpfade(pfad);
    Tanwendung anwendung(anwendungsdienste(kontext));
    Tprotokolldialog dialog(kontext, anwendung);
    dialog.show();
    QApplication::processEvents();
    int spalte = 0;
    for (auto _ : state) {
        dialog.sortieren(spalte, Qt::DescendingOrder);
        // Each pass takes the next column and wraps after the last, so the reported time is a mean
        // over the columns reached, among them ones whose values are all equal.
        spalte = (spalte + 1) % Tprotokolldialog::spaltenzahl;
        QApplication::processEvents();
    }
}
BENCHMARK(monatsortieren)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform while it is constructed; a value
    // already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // QApplication and Initialize have each taken out the flags they know, so whatever is left is
    // a mistake and ends the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
