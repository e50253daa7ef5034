/*
 * Appends JSON values to the end of a caller's string. Both float widths share one routine that
 * tries growing digit counts until the text parses back to the same value, then places the decimal
 * point by hand. Strings are quoted and escaped byte by byte.
 */
#include "engine/trace/json_out.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::json_out {

namespace {
// Shortest round-trip digits, written in plain decimal notation (150, 0.001, -2.5) unless the
// exponent is far out, so that traces read well and compare as text.
template <class T>
void AppendShortest(std::string& out, T v, int maxDigits) {
    if (std::isnan(v) || std::isinf(v)) {
        out += "null";  // JSON has no NaN; a trace line stays parseable
        return;
    }
    // Negative zero also compares equal here, so it is written without a sign.
    if (v == 0) {
        out += '0';
        return;
    }
    char buf[48];
    int p = 1;
    for (; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, double(v));
        // Parsing back in the value's own width lets 0.1f stop at one digit instead of spelling
        // out its double expansion.
        const T back = sizeof(T) == 4 ? T(std::strtof(buf, nullptr)) : T(std::strtod(buf, nullptr));
        if (back == v) break;
    }
    // buf is "-d.ddde+XX": split it into sign, digits and exponent.
    const char* s = buf;
    bool neg = false;
    if (*s == '-') neg = true, ++s;
    std::string digits;
    for (; *s && *s != 'e'; ++s)
        if (*s != '.') digits += *s;
    const int exp = std::atoi(s + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = int(digits.size());
    // buf still carries its own sign, so this exit comes before the minus is added.
    if (exp < -7 || exp > 20) {
        out += buf;  // keep the exponent form for extreme values
        return;
    }
    if (neg) out += '-';
    // 0.001 arrives as digit 1 with exponent -3, so two zeros follow the point.
    if (exp < 0) {
        out += "0.";
        out.append(size_t(-exp - 1), '0');
        out += digits;
    } else if (exp + 1 >= n) {
        out += digits;
        // 150 has digits 15 and exponent 2, so one zero fills the units place.
        out.append(size_t(exp + 1 - n), '0');
    } else {
        out += digits.substr(0, size_t(exp + 1));
        out += '.';
        out += digits.substr(size_t(exp + 1));
    }
}
}  // namespace

void AppendFloat(std::string& out, float v) { AppendShortest(out, v, 9); }
void AppendDouble(std::string& out, double v) { AppendShortest(out, v, 17); }

void AppendFloats(std::string& out, std::initializer_list<float> values) {
    out += '[';
    for (const float* v = values.begin(); v != values.end(); ++v) {
        if (v != values.begin()) out += ',';
        AppendFloat(out, *v);
    }
    out += ']';
}

void AppendInt(std::string& out, int64_t v) { out += std::to_string(v); }

void AppendString(std::string& out, const char* s) {
    out += '"';
    for (const char* p = s; *p; ++p) {
        // Unsigned, so UTF-8 bytes from 0x80 up pass through unchanged instead of testing as below
        // 0x20.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

// Text after an embedded NUL is dropped, since the C-string version stops there.
void AppendString(std::string& out, const std::string& s) { AppendString(out, s.c_str()); }

std::string FormatFloat(float v) {
    std::string s;
    AppendFloat(s, v);
    return s;
}

}  // namespace engine::json_out
