// Price texts. The number format rounds the float's exact decimal value, which the C library
// prints exactly when asked for enough digits (every float has fewer than 120 significant
// digits), so the result does not depend on the standard library's own rounding of halves.
#include "game/helpers/currency_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game::helpers {

namespace {

constexpr int kDigits = 7;

// Writes the general format of `value` at `out` (room for 32 characters) and returns its
// length. In a buffer rather than in strings: a price label is rewritten at every gate, and a
// text this short then fits a string without a heap allocation.
size_t FormatGeneralTo(float value, char* out) {
    auto put = [out](const char* text) {
        const size_t n = std::strlen(text);
        std::memcpy(out, text, n);
        return n;
    };
    if (std::isnan(value)) return put("NaN");
    if (std::isinf(value)) return put("Infinity");
    if (value == 0.0f) return put("0");

    // d.ddd...e±X with every digit of the exact value.
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.150e", double(std::fabs(value)));
    const char* e = std::strchr(buf, 'e');
    int exponent = std::atoi(e + 1);
    // The first kDigits significant digits and the one after them, which rounds.
    char digits[kDigits + 2];
    int count = 0;
    char next = '0';
    for (const char* p = buf; p < e; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (count < kDigits) digits[count++] = *p;
        else if (count == kDigits) {
            next = *p;
            ++count;
        }
    }
    count = std::min(count, kDigits);
    while (count < kDigits) digits[count++] = '0';
    if (next >= '5') {
        int i = kDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            std::memmove(digits + 1, digits, kDigits - 1);
            digits[0] = '1';
            ++exponent;
        }
    }
    while (count > 1 && digits[count - 1] == '0') --count;

    size_t n = 0;
    if (exponent < -4 || exponent >= kDigits) {
        out[n++] = digits[0];
        if (count > 1) {
            out[n++] = '.';
            for (int i = 1; i < count; ++i) out[n++] = digits[i];
        }
        n += size_t(std::snprintf(out + n, 16, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent)));
    } else if (exponent < 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) out[n++] = '0';
        for (int i = 0; i < count; ++i) out[n++] = digits[i];
    } else {
        const int intLen = exponent + 1;
        for (int i = 0; i < std::max(count, intLen); ++i) {
            if (i == intLen) out[n++] = '.';
            out[n++] = i < count ? digits[i] : '0';
        }
    }
    return n;
}

}  // namespace

std::string CurrencyUtils::FormatGeneral(float value) {
    char out[32];
    return std::string(out, FormatGeneralTo(value, out));
}

std::string CurrencyUtils::ConvertPriceToString(float price) {
    const float a = std::fabs(price);
    char out[40];
    size_t n = 0;
    if (!(price >= 0.0f)) out[n++] = '-';
    out[n++] = '$';
    if (a >= 1000000.0f) {
        n += FormatGeneralTo(a / 1000000.0f, out + n);
        out[n++] = 'M';
    } else if (a >= 1000.0f) {
        n += FormatGeneralTo(a / 1000.0f, out + n);
        out[n++] = 'K';
    } else {
        n += FormatGeneralTo(a, out + n);
    }
    return std::string(out, n);
}

}  // namespace game::helpers
