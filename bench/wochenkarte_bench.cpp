// The week map is computed again on every change of the window's fields, and the ranking
// walks every entry of the phone book.
#include <benchmark/benchmark.h>

#include "tariff/tarif.h"
#include "tariff/telekomtarif.h"
#include "woche/wochenkarte.h"

namespace {

constexpr Tagnummer montag = 144699;  // Monday, 4 March 1996

Twahltarif eintrag(int vorgabe)
{
    Tbucheintrag e;
    Tnummertarif t;
    telekomtarif(t, vorgabe);
    e.setztarif(t);
    return eintragsziel(e);
}

Tdauer minuten(int64_t m)
{
    return Tdauer::sekunden(m * 60);
}

void KarteZone(benchmark::State& state)
{
    const Ttarif ziel = Tzonentarif{Ttarifzone::fern};
    for (auto _ : state) {
        Tkostenkarte k = kartenberechnen(ziel, minuten(state.range(0)), montag);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(KarteZone)->Arg(5)->Arg(60)->Unit(benchmark::kMicrosecond);

void KarteEintrag(benchmark::State& state)
{
    const Ttarif ziel = eintrag(4).tarif;  // Fern: units of 11.5 s by day
    for (auto _ : state) {
        Tkostenkarte k = kartenberechnen(ziel, minuten(state.range(0)), montag);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(KarteEintrag)->Arg(5)->Arg(60)->Unit(benchmark::kMicrosecond);

void Rangliste500(benchmark::State& state)
{
    std::vector<Twahltarif> ziele;
    for (int i = 0; i < 500; ++i)
        ziele.push_back(eintrag(1 + i % 15));
    for (Twahltarif& z : zonentarife())
        ziele.push_back(z);
    const Tzeitpunkt moment{1996, 3, 4, 10, 0, 0, 0};
    for (auto _ : state) {
        Trangliste r = rangliste(ziele, minuten(state.range(0)), moment);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(Rangliste500)->Arg(5)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
