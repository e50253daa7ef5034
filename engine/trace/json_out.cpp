#include "engine/trace/json_out.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine::json_out {

namespace {
template <class T>
void AppendShortest(std::string& out, T v, int maxDigits) {
    if (std::isnan(v) || std::isinf(v)) {
        out += "null";  // JSON has no NaN; a trace line stays parseable
        return;
    }
    if (v == 0) {
        out += '0';
        return;
    }
    char buf[40];
    for (int p = 1; p <= maxDigits; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, double(v));
        const T back = sizeof(T) == 4 ? T(std::strtof(buf, nullptr)) : T(std::strtod(buf, nullptr));
        if (back == v) break;
    }
    out += buf;
}
}  // namespace

void AppendFloat(std::string& out, float v) { AppendShortest(out, v, 9); }
void AppendDouble(std::string& out, double v) { AppendShortest(out, v, 17); }

void AppendInt(std::string& out, int64_t v) { out += std::to_string(v); }

void AppendString(std::string& out, const char* s) {
    out += '"';
    for (const char* p = s; *p; ++p) {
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

void AppendString(std::string& out, const std::string& s) { AppendString(out, s.c_str()); }

std::string FormatFloat(float v) {
    std::string s;
    AppendFloat(s, v);
    return s;
}

}  // namespace engine::json_out
