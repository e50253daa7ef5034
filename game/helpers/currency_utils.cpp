// Price texts. The number format rounds the float's exact decimal value, which the C library
// prints exactly when asked for enough digits (every float has fewer than 120 significant
// digits), so the result does not depend on the standard library's own rounding of halves.
#include "game/helpers/currency_utils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game::helpers {

namespace {

constexpr int kDigits = 7;

}  // namespace

std::string CurrencyUtils::FormatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return "Infinity";
    if (value == 0.0f) return "0";

    // d.ddd...e±X with every digit of the exact value.
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.150e", double(std::fabs(value)));
    const char* e = std::strchr(buf, 'e');
    int exponent = std::atoi(e + 1);
    std::string digits;
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;

    const bool roundUp = digits.size() > size_t(kDigits) && digits[size_t(kDigits)] >= '5';
    digits.resize(size_t(kDigits), '0');
    if (roundUp) {
        int i = kDigits - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++digits[size_t(i)];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exponent < -4 || exponent >= kDigits) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    } else if (exponent < 0) {
        out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else {
        const size_t intLen = size_t(exponent) + 1;
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0');
        } else {
            out = digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return out;
}

std::string CurrencyUtils::ConvertPriceToString(float price) {
    const float a = std::fabs(price);
    std::string text;
    if (a >= 1000000.0f) {
        text = FormatGeneral(a / 1000000.0f) + "M";
    } else if (a >= 1000.0f) {
        text = FormatGeneral(a / 1000.0f) + "K";
    } else {
        text = FormatGeneral(a);
    }
    return (price >= 0.0f ? "$" : "-$") + text;
}

}  // namespace game::helpers
