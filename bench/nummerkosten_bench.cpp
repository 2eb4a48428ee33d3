// The cost rule walks the whole call again on every refresh of a running call.
#include <benchmark/benchmark.h>

#include "tariff/nummertarif.h"
#include "tariff/tarif.h"
#include "tariff/telekomtarif.h"
#include "util/kalender.h"

namespace {

constexpr Tagnummer montag = 144699;  // Monday, 4 March 1996

void Nummerkosten0190_8(benchmark::State& state) {
    Tnummertarif tarif;
    telekomtarif(tarif, 11);  // 0190 8: units of 2 s
    const int32_t dauer = static_cast<int32_t>(state.range(0)) * 100;
    for (auto _ : state) {
        Tnummerkosten k = nummerkosten(montag, 10 * 3600, dauer, tarif);
        benchmark::DoNotOptimize(k);
    }
    state.counters["einheiten"] = double(dauer / 200);
}
BENCHMARK(Nummerkosten0190_8)->Arg(3600)->Arg(86400)->Unit(benchmark::kMicrosecond);

// Units of 1/100 s whose prices bring the sum back to 0 every other unit: the sum never
// grows steadily, so only its cycle lets the walk take the passes in large steps.
void NummerkostenHundertstelWechselpreis(benchmark::State& state) {
    Tnummertarif tarif;
    for (auto& s : tarif.slot) s.fw = 0xFF;
    tarif.slot[8] = {0, 0, 0, 1, 5, -5};
    tarif.slot[9] = {1, 0, 0, 1, 5, -5};
    const int32_t dauer = static_cast<int32_t>(state.range(0)) * 100;
    for (auto _ : state) {
        Tnummerkosten k = nummerkosten(montag, 10 * 3600, dauer, tarif);
        benchmark::DoNotOptimize(k);
    }
    state.counters["einheiten"] = double(dauer);
}
BENCHMARK(NummerkostenHundertstelWechselpreis)->Arg(48 * 3600)->Unit(benchmark::kMicrosecond);

// A call charged by a zone walks the bands in force, row by row of the schedule.
void KostenZone(benchmark::State& state) {
    const Ttarif tarif = Tzonentarif{Ttarifzone::r200};
    const Tdauer dauer = Tdauer::sekunden(state.range(0));
    for (auto _ : state) {
        Tkosten k = kosten(tarif, {montag, 10 * 3600}, dauer);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(KostenZone)->Arg(300)->Arg(3600)->Arg(86400)->Unit(benchmark::kMicrosecond);

}  // namespace
