// Other providers: a price list of 200 providers, 50 destinations each with 6 rows,
// read whole with every check; and one destination ranked over all of them.
#include <benchmark/benchmark.h>

#include <string>

#include "tariff/preisliste.h"
#include "woche/wochenkarte.h"

namespace {

constexpr int anbieterzahl = 200, zielzahl = 50;

// Six rows a destination that never overlap: the working day in four parts, Saturday, Sunday.
std::string grosseliste()
{
    static const char* const zeiten[] = {"Mo-Fr;00:00;08:00", "Mo-Fr;08:00;12:00", "Mo-Fr;12:00;18:00",
                                         "Mo-Fr;18:00;24:00", "Sa;00:00;24:00", "So;00:00;24:00"};
    static const char* const zonen[] = {"City", "R50", "R200", "Fern"};
    std::string t = std::string(preislistenkopf) + "\n";
    for (int a = 0; a < anbieterzahl; ++a) {
        const std::string name = "Anbieter " + std::to_string(a), vorwahl = std::to_string(10100 + a);
        for (int z = 0; z < zielzahl; ++z) {
            const std::string ziel = z < 4 ? zonen[z] : "0" + std::to_string(150 + z);
            for (int r = 0; r < 6; ++r)
                t += name + ";0" + vorwahl + ";" + ziel + ";" + zeiten[r] + ";" + std::to_string(3 + (a + r) % 20) + "," +
                     std::to_string(r) + ";60/" + std::to_string(1 + a % 3 * 29) + ";" + std::to_string(a % 6) +
                     ";1998-01-01;\n";
        }
    }
    return t;
}

void BM_preislisteeinlesen(benchmark::State& state)
{
    const std::string liste = grosseliste();
    for (auto _ : state) {
        const Tpreisliste l = preislistelesen(liste);
        if (!l.ok() || l.anbieter.size() != anbieterzahl)
            state.SkipWithError("the list does not read");
        benchmark::DoNotOptimize(l.anbieter.data());
    }
    state.SetLabel(std::to_string(liste.size() / 1024) + " KiB, " + std::to_string(anbieterzahl * zielzahl * 6) + " rows");
}
BENCHMARK(BM_preislisteeinlesen)->Unit(benchmark::kMillisecond);

// What --billigste --ziel Fern and the week map's ranking do: the destination's tariffs
// gathered from every provider, each priced for a call of 5 minutes, ranked.
void BM_ziel_rangliste(benchmark::State& state)
{
    const std::vector<Tanbieter> anbieter = preislistelesen(grosseliste()).anbieter;
    const Tzeitpunkt moment{1998, 3, 2, 17, 58, 0, 0};
    size_t gerankt = 0;
    for (auto _ : state) {
        const auto tarife = zieltarife(Twahltarif{"Fern", Tzonentarif{Ttarifzone::fern}}, {{}, Ttarifzone::fern}, anbieter);
        const Trangliste r = rangliste(tarife, Tdauer::sekunden(300), moment, 0);
        gerankt = r.rang.size();
        benchmark::DoNotOptimize(r.rang.data());
    }
    state.SetLabel(std::to_string(gerankt) + " ranked");
}
BENCHMARK(BM_ziel_rangliste)->Unit(benchmark::kMillisecond);

}  // namespace
