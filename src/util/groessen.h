// The meter's quantities as types of their own, so that an amount is never taken for a
// duration nor a zone for a band: money in hundredths of a Pfennig, lengths in hundredths
// of a second. Plain values, copied freely.
#pragma once
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

// An amount of money: hundredths of a Pfennig, the unit the number tariffs keep
// (1 DM = 10,000). Integer, so sums and comparisons are exact.
struct Tbetrag {
    int64_t hundertstelpfennig = 0;

    static constexpr int64_t jedm = 10000;
    static constexpr Tbetrag pfennig(int64_t p) { return {p * 100}; }
    // From DM as the built-in tariffs compute them, to the nearest hundredth of a Pfennig.
    static Tbetrag ausdm(double dm);
    double dm() const { return static_cast<double>(hundertstelpfennig) / jedm; }
    // Whole Pfennig, rounded half away from zero: what a text with two decimals shows.
    int64_t ganzepfennig() const;

    constexpr Tbetrag operator+(Tbetrag b) const { return {hundertstelpfennig + b.hundertstelpfennig}; }
    constexpr Tbetrag operator-(Tbetrag b) const { return {hundertstelpfennig - b.hundertstelpfennig}; }
    constexpr Tbetrag& operator+=(Tbetrag b) { hundertstelpfennig += b.hundertstelpfennig; return *this; }
    // n units at this price.
    constexpr Tbetrag operator*(int64_t n) const { return {hundertstelpfennig * n}; }
    constexpr auto operator<=>(const Tbetrag&) const = default;
};

// How an amount is written. The meter's own windows, the month files, the title, the
// tray and the remote status keep the point ("0.12"); the analysis, the comparison, the
// CSV and the HTML export write the comma ("0,12"), as German spreadsheets read it.
enum class Tbetragsart : uint8_t { punkt, komma };
// Two decimals, no thousands mark, a minus before a negative amount.
std::string betragtext(Tbetrag betrag, Tbetragsart art = Tbetragsart::punkt);
// The amount with the point and "DM", for messages and test output.
std::ostream& operator<<(std::ostream& aus, Tbetrag betrag);

// A length of time in hundredths of a second.
struct Tdauer {
    int64_t hundertstel = 0;
    static constexpr Tdauer sekunden(int64_t s) { return {s * 100}; }
    // Whole seconds, rounded half up: the one rounding of a call's length for the log,
    // the duration field, the title, the tray and the remote status.
    constexpr int64_t ganzesekunden() const { return hundertstel >= 0 ? (hundertstel + 50) / 100 : -((-hundertstel + 50) / 100); }
    constexpr Tdauer operator+(Tdauer d) const { return {hundertstel + d.hundertstel}; }
    constexpr Tdauer operator-(Tdauer d) const { return {hundertstel - d.hundertstel}; }
    constexpr auto operator<=>(const Tdauer&) const = default;
};
