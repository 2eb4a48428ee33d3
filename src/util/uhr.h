// The clock of the meter: local date and time of day with hundredths of a second.
// Everything that reads "now" goes through uhr(), so tests can step time by hand.
#pragma once
#include <cstdint>

struct Zeitpunkt {
    int jahr = 1996;    // full year
    int monat = 1;      // 1 = January
    int tag = 1;
    int stunde = 0;
    int minute = 0;
    int sekunde = 0;
    int hundertstel = 0;
    bool operator==(const Zeitpunkt&) const = default;
};

class Uhr {
public:
    virtual ~Uhr() = default;
    virtual Zeitpunkt jetzt() const = 0;
};

// The system's local time.
class Systemuhr final : public Uhr {
public:
    Zeitpunkt jetzt() const override;
};

// A clock that stands still until it is set or stepped; for tests and benchmarks.
class Stelluhr final : public Uhr {
public:
    explicit Stelluhr(const Zeitpunkt& start = {});
    void setzen(const Zeitpunkt& z);
    // Moves the clock by a number of hundredths of a second (negative moves it back).
    void vorstellen(int64_t hundertstel);
    void vorstellensekunden(int64_t sekunden) { vorstellen(sekunden * 100); }
    Zeitpunkt jetzt() const override;

private:
    Zeitpunkt z_;
};

// The clock in use; the system clock unless uhrsetzen() named another.
Uhr& uhr();
// nullptr selects the system clock again.
void uhrsetzen(Uhr* u);

// Date and time as a count of days since 30 December 1899 with the time of day as
// the fraction, the way the original stored moments (startzeit).
double zeitpunktzutage(const Zeitpunkt& z);
Zeitpunkt tagezuzeitpunkt(double tage);
