/*
 * Turns DM into whole hundredths of a Pfennig and back into text, rounding halves away from zero
 * both times.
 */
#include "util/groessen.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

Tbetrag Tbetrag::ausdm(double dm)
{
    const double h = std::round(dm * jedm);
    // Beyond what 64 bits hold (or not a number) an amount has no meaning; held at the edge.
    if (!(h > -9.2e18))
        return {std::numeric_limits<int64_t>::min()};
    // Negated, as in the test before, so that a value that is not a number never reaches the cast.
    if (!(h < 9.2e18))
        return {std::numeric_limits<int64_t>::max()};
    return {static_cast<int64_t>(h)};
}

int64_t Tbetrag::ganzepfennig() const
{
    const int64_t h = hundertstelpfennig;
    // Negated as unsigned, since the smallest int64_t has no positive counterpart.
    const uint64_t b = h < 0 ? 0 - static_cast<uint64_t>(h) : static_cast<uint64_t>(h);
    // 149 gives (2 + 1) / 2 = 1, 150 gives (3 + 1) / 2 = 2.
    const auto p = static_cast<int64_t>((b / 50 + 1) / 2);
    return h < 0 ? -p : p;
}

std::string betragtext(Tbetrag betrag, Tbetragsart art)
{
    const int64_t p = betrag.ganzepfennig();
    const uint64_t betragp = p < 0 ? 0 - static_cast<uint64_t>(p) : static_cast<uint64_t>(p);
    // The sign follows the rounded value: -49 hundredths become "0.00", without a minus.
    std::string text = p < 0 ? "-" : "";
    text += std::to_string(betragp / 100);
    text += art == Tbetragsart::komma ? ',' : '.';
    const unsigned rest = static_cast<unsigned>(betragp % 100);
    text += static_cast<char>('0' + rest / 10);
    text += static_cast<char>('0' + rest % 10);
    return text;
}

std::ostream& operator<<(std::ostream& aus, Tbetrag betrag)
{
    return aus << betragtext(betrag) << " DM";
}
