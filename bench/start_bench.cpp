// Whole-process start-up of the meter against its two floors (bench/boden/boden.cpp): the
// window of the same controls with their fonts, colours and icons, and with --nackt a
// bare Qt Widgets window of a table, a line edit, buttons and the timer. A run forks,
// execs the program with KOSTO_BENCH_FENSTER set and times until the program writes
// "mapped" to stdout, which it does once its window is mapped, exposed and painted; the
// program is then stopped for a moment to count the shared libraries it has mapped
// (/proc/PID/maps), and wait4 gives the peak memory (ru_maxrss) and the CPU time of the
// whole run. The runs of the three are shuffled together, so a drift of the machine falls
// on all alike. A summary of medians and ratios follows the benchmark's own report.
//
// Needs an X display (QT_QPA_PLATFORM=xcb); bench/startvergleich.sh starts an Xvfb.
//   start_bench [--meter=PATH] [--boden=PATH] [--laeufe=N] [benchmark flags]
// The programs default to the ones of this build; every run gets the same empty
// settings, data and runtime folders, made here and removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef KOSTO_PROGRAMM_METER
#define KOSTO_PROGRAMM_METER "kostometer"
#endif
#ifndef KOSTO_PROGRAMM_BODEN
#define KOSTO_PROGRAMM_BODEN "boden"
#endif

namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

constexpr int wartezeitms = 20000;  // a program that shows no window by then has failed

struct Lauf {
    double bisfenster = 0;  // s from fork to the "mapped" line
    double bisende = 0;     // s from fork to the reaped exit
    double maxrsskib = 0;   // peak resident set of the program, KiB
    double cpu = 0;         // s of user and system time of the whole run
    double bibliotheken = 0;  // shared libraries mapped at the "mapped" line
};

struct Programm {
    std::string name;
    std::string pfad;
    std::vector<std::string> argumente;
    std::vector<Lauf> laeufe;
};

fs::path fehlerdatei;  // the stderr of the latest run

double sekunden(Uhr::time_point a, Uhr::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double zeitwert(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

std::string fehlerausgabe()
{
    std::ifstream datei(fehlerdatei);
    std::stringstream text;
    text << datei.rdbuf();
    std::string s = text.str();
    if (s.size() > 2000)
        s = "..." + s.substr(s.size() - 2000);
    return s;
}

// The shared objects (files named *.so or *.so.N) in the process's memory map.
int bibliothekenzaehlen(pid_t prozess)
{
    std::ifstream karte("/proc/" + std::to_string(prozess) + "/maps");
    std::vector<std::string> namen;
    std::string zeile;
    while (std::getline(karte, zeile)) {
        const size_t pfad = zeile.find('/');
        if (pfad == std::string::npos)
            continue;
        const std::string name = zeile.substr(pfad);
        const size_t so = name.rfind(".so");
        if (so != std::string::npos && (so + 3 == name.size() || name[so + 3] == '.'))
            namen.push_back(name);
    }
    std::sort(namen.begin(), namen.end());
    return int(std::unique(namen.begin(), namen.end()) - namen.begin());
}

// One start of the program; an empty string on success, the reason otherwise.
std::string starten(const Programm& programm, Lauf& lauf)
{
    const std::string& pfad = programm.pfad;
    std::vector<char*> argv{const_cast<char*>(pfad.c_str())};
    for (const std::string& a : programm.argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    const Uhr::time_point beginn = Uhr::now();
    const pid_t kind = fork();
    if (kind < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (kind == 0) {
        const int fehler = open(fehlerdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(rohr[1], STDOUT_FILENO);
        if (fehler >= 0)
            dup2(fehler, STDERR_FILENO);
        execv(pfad.c_str(), argv.data());
        _exit(127);
    }
    close(rohr[1]);

    std::string ausgabe;
    bool gemeldet = false;
    bool abgebrochen = false;
    char puffer[512];
    for (;;) {
        pollfd p{rohr[0], POLLIN, 0};
        const int restms = wartezeitms - int(sekunden(beginn, Uhr::now()) * 1000);
        const int n = restms > 0 ? poll(&p, 1, restms) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            kill(kind, SIGKILL);
            abgebrochen = true;
            break;
        }
        const ssize_t gelesen = read(rohr[0], puffer, sizeof puffer);
        if (gelesen < 0 && errno == EINTR)
            continue;
        if (gelesen <= 0)
            break;
        ausgabe.append(puffer, size_t(gelesen));
        if (!gemeldet && ausgabe.find("mapped\n") != std::string::npos) {
            lauf.bisfenster = sekunden(beginn, Uhr::now());
            gemeldet = true;
            kill(kind, SIGSTOP);
            lauf.bibliotheken = bibliothekenzaehlen(kind);
            kill(kind, SIGCONT);
        }
    }
    close(rohr[0]);

    int status = 0;
    rusage verbrauch{};
    while (wait4(kind, &status, 0, &verbrauch) < 0 && errno == EINTR) {
    }
    lauf.bisende = sekunden(beginn, Uhr::now());
    // The high-water mark also covers the forked copy of this small benchmark before the
    // exec, which lies far below the peak of either Qt program.
    lauf.maxrsskib = double(verbrauch.ru_maxrss);
    lauf.cpu = zeitwert(verbrauch.ru_utime) + zeitwert(verbrauch.ru_stime);

    if (abgebrochen)
        return "no window within " + std::to_string(wartezeitms / 1000) + " s";
    if (!gemeldet && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return "could not be executed";
    if (!gemeldet)
        return "ended without a window (status " + std::to_string(status) + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "exit status " + std::to_string(status) + " after the window";
    return {};
}

void BM_start(benchmark::State& state, Programm* programm)
{
    Lauf lauf;
    for (auto _ : state) {
        const std::string fehler = starten(*programm, lauf);
        if (!fehler.empty()) {
            state.SkipWithError((fehler + "\n" + fehlerausgabe()).c_str());
            break;
        }
        state.SetIterationTime(lauf.bisfenster);
        programm->laeufe.push_back(lauf);
    }
    state.counters["peak_rss_MiB"] = lauf.maxrsskib / 1024;
    state.counters["cpu_ms"] = lauf.cpu * 1000;
    state.counters["exit_ms"] = lauf.bisende * 1000;
    state.counters["libraries"] = lauf.bibliotheken;
}

double median(std::vector<double> werte)
{
    if (werte.empty())
        return 0;
    std::sort(werte.begin(), werte.end());
    const size_t m = werte.size() / 2;
    return werte.size() % 2 ? werte[m] : (werte[m - 1] + werte[m]) / 2;
}

double minimum(const std::vector<double>& werte)
{
    return werte.empty() ? 0 : *std::min_element(werte.begin(), werte.end());
}

double median(const Programm& p, double Lauf::*feld)
{
    std::vector<double> werte;
    for (const Lauf& l : p.laeufe)
        werte.push_back(l.*feld);
    return median(werte);
}

// The medians of each program, then the ratios to the bare floor (the last program)
// and of the meter to its floor of the same controls.
void zusammenfassen(const std::vector<const Programm*>& programme)
{
    struct Zeile {
        const char* name;
        double Lauf::*feld;
        double faktor;
    };
    const Zeile zeilen[] = {
        {"start-up to the mapped window, ms", &Lauf::bisfenster, 1000},
        {"start-up to the exit, ms", &Lauf::bisende, 1000},
        {"peak RSS, MiB", &Lauf::maxrsskib, 1.0 / 1024},
        {"CPU time (user+sys), ms", &Lauf::cpu, 1000},
        {"shared libraries at the window", &Lauf::bibliotheken, 1},
    };
    const Programm& nackt = *programme.back();
    std::printf("\nMedians of %zu runs each; ratios to %s, and of the first to the second\n",
                nackt.laeufe.size(), nackt.name.c_str());
    std::printf("%-34s", "");
    for (const Programm* p : programme)
        std::printf(" %12s", p->name.c_str());
    for (size_t i = 0; i + 1 < programme.size(); ++i)
        std::printf(" %12s", (programme[i]->name.substr(0, 5) + "/nackt").c_str());
    std::printf(" %12s\n", "meter/boden");
    for (const Zeile& z : zeilen) {
        std::printf("%-34s", z.name);
        std::vector<double> m;
        for (const Programm* p : programme) {
            m.push_back(median(*p, z.feld) * z.faktor);
            std::printf(" %12.2f", m.back());
        }
        for (size_t i = 0; i + 1 < m.size(); ++i)
            std::printf(" %12.2f", m.back() != 0 ? m[i] / m.back() : 0.0);
        std::printf(" %12.2f\n", m[1] != 0 ? m[0] / m[1] : 0.0);
    }
}

// Takes "--name=value" out of the arguments; the rest go to the benchmark library.
bool flagnehmen(int& argc, char** argv, const char* name, std::string& wert)
{
    const std::string vorsilbe = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], vorsilbe.c_str(), vorsilbe.size()) == 0) {
            wert = argv[i] + vorsilbe.size();
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    Programm meter{"kostometer", KOSTO_PROGRAMM_METER, {}, {}};
    Programm boden{"boden", KOSTO_PROGRAMM_BODEN, {}, {}};
    Programm nackt{"nackt", KOSTO_PROGRAMM_BODEN, {"--nackt"}, {}};
    std::string laeufetext = "20";
    flagnehmen(argc, argv, "meter", meter.pfad);
    flagnehmen(argc, argv, "boden", boden.pfad);
    nackt.pfad = boden.pfad;
    flagnehmen(argc, argv, "laeufe", laeufetext);
    const int laeufe = std::atoi(laeufetext.c_str());
    if (laeufe < 1) {
        std::fprintf(stderr, "--laeufe needs a number of runs of at least 1\n");
        return 2;
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "start_bench needs an X display (bench/startvergleich.sh starts an Xvfb)\n");
        return 2;
    }

    char vorlage[] = "/tmp/startvergleich.XXXXXX";
    if (!mkdtemp(vorlage)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path arbeit(vorlage);
    for (const char* d : {"config", "data", "run"})
        fs::create_directories(arbeit / d);
    fs::permissions(arbeit / "run", fs::perms::owner_all, fs::perm_options::replace);
    fehlerdatei = arbeit / "stderr";
    setenv("XDG_CONFIG_HOME", (arbeit / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (arbeit / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (arbeit / "run").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    setenv("KOSTO_BENCH_FENSTER", "1", 1);

    // Two unmeasured starts of each fill the page cache and show a broken set-up early.
    int ergebnis = 0;
    for (int i = 0; i < 2 && ergebnis == 0; ++i)
        for (const Programm* p : {&meter, &boden, &nackt}) {
            Lauf lauf;
            const std::string fehler = starten(*p, lauf);
            if (!fehler.empty()) {
                std::fprintf(stderr, "%s (%s): %s\n%s\n", p->name.c_str(), p->pfad.c_str(), fehler.c_str(),
                             fehlerausgabe().c_str());
                ergebnis = 1;
                break;
            }
        }

    if (ergebnis == 0) {
        for (Programm* p : {&meter, &boden, &nackt})
            benchmark::RegisterBenchmark(("start/" + p->name).c_str(), BM_start, p)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(laeufe)
                ->ComputeStatistics("min", [](const std::vector<double>& v) { return minimum(v); })
                ->Unit(benchmark::kMillisecond);
        // Shuffled runs and the aggregates only, unless the command line says otherwise.
        std::vector<char*> argumente(argv, argv + argc);
        char zufall[] = "--benchmark_enable_random_interleaving=true";
        char nurzusammen[] = "--benchmark_report_aggregates_only=true";
        argumente.insert(argumente.begin() + 1, {zufall, nurzusammen});
        int anzahl = int(argumente.size());
        argumente.push_back(nullptr);
        benchmark::Initialize(&anzahl, argumente.data());
        if (benchmark::ReportUnrecognizedArguments(anzahl, argumente.data())) {
            ergebnis = 2;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            zusammenfassen({&meter, &boden, &nackt});
        }
        benchmark::Shutdown();
    }
    std::error_code egal;
    fs::remove_all(arbeit, egal);
    return ergebnis;
}
