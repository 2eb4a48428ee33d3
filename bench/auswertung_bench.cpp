// The year's analysis: 12 month files of 10,000 entry lines each, read, parsed and summed.
#include "calllog/auswertung.h"
#include "calllog/monatsdaten.h"
#include <benchmark/benchmark.h>

#include "calllog/protokoll.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Builds one month's text by arithmetic on i, so each run gets the same bytes. Days stay within 1
// to 28, which fits February too, and a call starts and ends in the same minute, so none crosses
// midnight.
std::string monatsinhalt(int monat)
{
    std::string inhalt = "Datum(Ende)   Beginn    Ende      Dauer    Kosten  Gesamt\r\n";
    for (int i = 0; i < 10000; ++i) {
        char zeile[200];
        // For i = 50 this gives day 23, 02:50:00 to 02:50:30, cost "unb.", total 6.00 and Nummer
        // 10. The total grows by 0.12 a line even where the cost is "unb.".
        std::snprintf(zeile, sizeof zeile,
                      "%02d.%02d.1996  %02d:%02d:00  %02d:%02d:30  00:00:30  %s  %d.%02d%s  Nummer %d (0221 %05d)\r\n",
                      i % 28 + 1, monat, i % 24, i % 60, i % 24, i % 60, i % 50 ? "0.12" : "unb.",
                      i * 12 / 100, i * 12 % 100, i % 7 ? "" : "   MODEM", i % 40, i % 40);
        inhalt += zeile;
    }
    return inhalt;
}

void jahrausinhalten(benchmark::State& state)
{
    std::vector<std::string> inhalte;
    for (int m = 1; m <= 12; ++m)
        inhalte.push_back(monatsinhalt(m));
    for (auto _ : state) {
        std::vector<Tmonatsinhalt> monate;
        for (int m = 1; m <= 12; ++m)
            monate.push_back({m, monatsdatenlesen(inhalte[static_cast<size_t>(m - 1)])});
        Tjahresauswertung w = jahrauswerten(1996, monate, {1996, 12, 10, 12, 0, 0, 0});
        benchmark::DoNotOptimize(w);
        // 12 months of 10,000 lines; the headings must not count, and the December lines dated
        // after the 10th must.
        if (w.gesamt.anrufe != 120000)
            state.SkipWithError("not every line was read");
    }
}
BENCHMARK(jahrausinhalten)->Unit(benchmark::kMillisecond);

// As the analysis window does it on its thread: list the folder, then read, parse and
// sum each file in pieces, telling how far it is.
void jahrausdateien(benchmark::State& state)
{
    std::string muster = (std::filesystem::temp_directory_path() / "auswertungXXXXXX").string();
    // mkdtemp replaces the six X in place, so the path may be taken from muster only after it
    // succeeds.
    if (!mkdtemp(muster.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path verzeichnis = muster;
    // Each temporary stream is closed at the end of its statement, so the files are complete
    // before the timed loop lists them.
    for (int m = 1; m <= 12; ++m)
        std::ofstream(verzeichnis / monatsdatei({1996, m, 1, 0, 0, 0, 0}), std::ios::binary) << monatsinhalt(m);
    for (auto _ : state) {
        std::vector<std::filesystem::path> nichtgelesen;
        int zuletzt = 0;
        const auto w = jahrauswerten(1996, monatelisten(verzeichnis, 1996), {1996, 12, 10, 12, 0, 0, 0}, nichtgelesen,
                                     [&zuletzt](int promille) {
                                         zuletzt = promille;
                                         return true;
                                     });
        benchmark::DoNotOptimize(w);
        // An empty result is caught before it is dereferenced; the last progress told must be the
        // full 1000 per mille.
        if (!w || w->gesamt.anrufe != 120000 || zuletzt != 1000)
            state.SkipWithError("not every line was read");
    }
    std::filesystem::remove_all(verzeichnis);
}
BENCHMARK(jahrausdateien)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
