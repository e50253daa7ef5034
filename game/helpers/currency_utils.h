// CurrencyUtils: the short dollar text of every price and score label ("$1.5K", "-$250",
// "$2.5M").
#pragma once

#include <string>

namespace game::helpers {

class CurrencyUtils {
public:
    // The absolute amount in millions ("M") from 1,000,000 up, in thousands ("K") from 1,000 up,
    // else as it is; "$" in front, or "-$" for negative amounts. The number is the 32-bit float
    // in the general format with at most 7 significant digits (see FormatGeneral).
    static std::string ConvertPriceToString(float price);

    // A non-negative float in the general numeric format: rounded to 7 significant digits
    // (exact halves away from zero), no trailing zeros, no grouping, a point only for a
    // fraction, and the exponent form "d.ddddddE+XX" / "dE-XX" (sign and at least two
    // digits) only below 0.0001 or from 10 million up: 5E-05, 1.234568E+07.
    static std::string FormatGeneral(float value);
};

}  // namespace game::helpers
