#include "util/uhr.h"

#include <cmath>
#include <ctime>

#include "util/kalender.h"

namespace {

constexpr int64_t letzteshundertstel = (letztertag + 1) * hundertstelprotag - 1;
constexpr Tagnummer basistag = 109571;  // 30 December 1899, day 0 of stored moments

int64_t tageshundertstel(const Tzeitpunkt& z)
{
    return ((static_cast<int64_t>(z.stunde) * 60 + z.minute) * 60 + z.sekunde) * 100 +
           z.hundertstel;
}

// A moment as hundredths since 1 January 1600; fields of the time of day beyond their range carry.
int64_t alshundertstel(Tagnummer nummer, const Tzeitpunkt& z)
{
    return static_cast<int64_t>(nummer) * hundertstelprotag + tageshundertstel(z);
}

Tzeitpunkt aushundertstel(int64_t h)
{
    if (h < 0)
        h = 0;
    if (h > letzteshundertstel)
        h = letzteshundertstel;
    const auto nummer = static_cast<Tagnummer>(h / hundertstelprotag);
    int64_t rest = h % hundertstelprotag;
    int16_t tag, monat, jahr;
    tagnummerzudatum(nummer, tag, monat, jahr);
    Tzeitpunkt z;
    z.jahr = jahr;
    z.monat = monat;
    z.tag = tag;
    z.hundertstel = static_cast<int>(rest % 100);
    rest /= 100;
    z.sekunde = static_cast<int>(rest % 60);
    rest /= 60;
    z.minute = static_cast<int>(rest % 60);
    z.stunde = static_cast<int>(rest / 60);
    return z;
}


}  // namespace

Tzeitpunkt Tsystemuhr::jetzt() const
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm lokal{};
    Tzeitpunkt z;
    if (localtime_r(&ts.tv_sec, &lokal) == nullptr)
        return z;
    z.jahr = lokal.tm_year + 1900;
    z.monat = lokal.tm_mon + 1;
    z.tag = lokal.tm_mday;
    z.stunde = lokal.tm_hour;
    z.minute = lokal.tm_min;
    // A leap second is held at :59 so that the day never has more than 86400 seconds.
    z.sekunde = lokal.tm_sec > 59 ? 59 : lokal.tm_sec;
    z.hundertstel = static_cast<int>(ts.tv_nsec / 10'000'000);
    return z;
}

int64_t Tsystemuhr::laufzeit() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 100 + ts.tv_nsec / 10'000'000;
}

int64_t zeitpunktzuhundertstel(const Tzeitpunkt& z)
{
    const Tagnummer nummer = tagvon(z);
    return nummer < 0 ? -1 : alshundertstel(nummer, z);
}

Tzeitpunkt hundertstelzuzeitpunkt(int64_t hundertstel)
{
    return aushundertstel(hundertstel);
}

double zeitpunktzutage(const Tzeitpunkt& z)
{
    Tagnummer nummer = tagvon(z);
    if (nummer < 0)
        nummer = basistag;  // a date without a day number counts as day 0
    // The time of day is added on, so moments before 1899 count on linearly and differences stay true.
    return static_cast<double>(nummer - basistag) +
           static_cast<double>(tageshundertstel(z)) / static_cast<double>(hundertstelprotag);
}

Tzeitpunkt tagezuzeitpunkt(double tage)
{
    if (std::isnan(tage))
        tage = 0;
    const double erste = -static_cast<double>(basistag);
    const double letzte =
        static_cast<double>(letzteshundertstel) / static_cast<double>(hundertstelprotag) + erste;
    if (tage < erste)
        tage = erste;
    if (tage > letzte)
        tage = letzte;
    // Rounded to the nearest hundredth, so a moment survives the trip through a double.
    const auto h = static_cast<int64_t>(std::llround(tage * static_cast<double>(hundertstelprotag)));
    return aushundertstel(h + static_cast<int64_t>(basistag) * hundertstelprotag);
}
