// A clock that stands still until it is set or stepped, so a 25-hour call takes no time.
// Stepping forward moves the wall clock and the monotonic count together; stepping back
// and setting move the wall clock alone, as a user setting the system clock does.
#pragma once
#include <cstdint>

#include "util/uhr.h"
#include "stelluhr.h"

class Tstelluhr final : public Tuhr {
public:
    explicit Tstelluhr(const Tzeitpunkt& start = {}) : z_(start) {}
    void setzen(const Tzeitpunkt& z) { z_ = z; }
    // Moves the clock by a number of hundredths of a second (negative moves it back);
    // it stops at the ends of the calendar.
    void vorstellen(int64_t hundertstel)
    {
        const int64_t jetzt = zeitpunktzuhundertstel(z_);
        if (jetzt < 0)
            return;  // a date without a day number cannot be stepped
        const int64_t letztes = zeitpunktzuhundertstel({3999, 12, 31, 23, 59, 59, 99});
        // Clamped before adding, so that no step can overflow.
        if (hundertstel < -jetzt)
            hundertstel = -jetzt;
        if (hundertstel > letztes - jetzt)
            hundertstel = letztes - jetzt;
        z_ = hundertstelzuzeitpunkt(jetzt + hundertstel);
        if (hundertstel > 0)
            lauf_ += hundertstel;
    }
    void vorstellensekunden(int64_t sekunden) { vorstellen(sekunden * 100); }
    Tzeitpunkt jetzt() const override { return z_; }
    int64_t laufzeit() const override { return lauf_; }
    // Only the monotonic count moves: the wall clock was set back by as much meanwhile.
    void laufvorstellen(int64_t hundertstel) { lauf_ += hundertstel; }

private:
    Tzeitpunkt z_;
    int64_t lauf_ = 1'000'000;
};
