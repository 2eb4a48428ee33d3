// A clock that stands still until it is set or stepped, so a 25-hour call takes no time.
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
    }
    void vorstellensekunden(int64_t sekunden) { vorstellen(sekunden * 100); }
    Tzeitpunkt jetzt() const override { return z_; }

private:
    Tzeitpunkt z_;
};
