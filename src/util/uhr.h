// The clock of the meter: local date and time of day with hundredths of a second.
// Everything that reads "now" is handed a clock, so tests can step time by hand.
#pragma once
#include <cstdint>

struct Tzeitpunkt {
    int jahr = 1996;    // full year
    int monat = 1;      // 1 = January
    int tag = 1;
    int stunde = 0;
    int minute = 0;
    int sekunde = 0;
    int hundertstel = 0;
    bool operator==(const Tzeitpunkt&) const = default;
};

class Tuhr {
public:
    virtual ~Tuhr() = default;
    // The wall clock: the local date and time as the system shows them; it can jump.
    virtual Tzeitpunkt jetzt() const = 0;
    // A running count of hundredths of a second that never jumps and never goes back,
    // for the length of a call whatever the wall clock does meanwhile.
    virtual int64_t laufzeit() const = 0;
};

// The system's local time and its monotonic clock.
class Tsystemuhr final : public Tuhr {
public:
    Tzeitpunkt jetzt() const override;
    int64_t laufzeit() const override;
};

// One reading of a clock: the wall clock's moment and the monotonic count with it.
struct Tmoment {
    Tzeitpunkt wand;
    int64_t lauf = 0;
};
inline Tmoment moment(const Tuhr& uhr)
{
    return {uhr.jetzt(), uhr.laufzeit()};
}

// A moment as hundredths of a second since 1 January 1600, 00:00; fields of the time
// of day beyond their range carry. -1 for a date that has no day number.
int64_t zeitpunktzuhundertstel(const Tzeitpunkt& z);
// The inverse, held at 1 January 1600 and 31 December 3999, 23:59:59.99.
Tzeitpunkt hundertstelzuzeitpunkt(int64_t hundertstel);

// Date and time as a count of days since 30 December 1899 with the time of day as
// the fraction, the stored format of moments (startzeit).
double zeitpunktzutage(const Tzeitpunkt& z);
Tzeitpunkt tagezuzeitpunkt(double tage);
