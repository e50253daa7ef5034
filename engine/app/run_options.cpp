// The options of tunerun as one table: each option's name, value, usage line and effect together.
#include "engine/app/run_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/run_limits.h"

namespace engine {

namespace {
// The whole string must be a number: "0.5s" stops at the "s" and fails, though strtod alone would
// give 0.5. errno is cleared first because strtod sets it on a range error, as for "1e999", but
// does not reset it on success. "nan" and "inf" parse without an error, hence the isfinite test.
// On failure *out keeps its old value.
bool ParseDouble(const char* s, double* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s, &end);
    if (errno || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}
// Keeps the same contract as ParseDouble, in base 10 whatever the prefix: "010" is ten, and "0x10"
// stops at the "x" and fails. A leading sign or space is accepted, so a caller that wants digits
// only has to test for that itself, as ParseSize does.
bool ParseLong(const char* s, long long* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

// "expected ..., got "v"": the message of a value that does not fit.
std::string Expected(const char* what, const char* v) { return std::string("expected ") + what + ", got \"" + v + "\""; }

// The ranges a run can be asked for (a recording's run step keeps to the same ones).
constexpr double kMaxRunSeconds = run_limits::kMaxSeconds;
constexpr long long kMaxFrames = run_limits::kMaxFrames;
constexpr double kMinFrameDelta = run_limits::kMinFrameDelta;

// WxH: two whole numbers of pixels, each in the screen's range (no number that overflows an int
// and wraps round into it).
bool ParseSize(const char* v, int* w, int* h) {
    // The first x splits the text: "720x1280" gives "720" and "1280". In "720x1280x2" the second x
    // lands in the right part, where the digit test turns it down.
    const char* x = std::strchr(v, 'x');
    if (!x) return false;
    long long width = 0, height = 0;
    const std::string left(v, x);
    // Stricter than ParseLong, which would let "+720" or " 720" through. The empty sides of
    // "x1280" and "720x" are tested apart, since a search for a wrong character finds none in an
    // empty string.
    if (left.empty() || x[1] == '\0' || left.find_first_not_of("0123456789") != std::string::npos ||
        std::string(x + 1).find_first_not_of("0123456789") != std::string::npos)
        return false;
    if (!ParseLong(left.c_str(), &width) || !ParseLong(x + 1, &height)) return false;
    const auto inRange = [](long long n) { return n >= run_limits::kMinScreenSide && n <= run_limits::kMaxScreenSide; };
    // Both sides are checked before either output is written, so a bad height never leaves a new
    // width behind, and the casts to int below cannot cut anything off.
    if (!inRange(width) || !inRange(height)) return false;
    *w = int(width);
    *h = int(height);
    return true;
}

// A file or folder option's value: empty is a mistake (a shell variable that was never set), not
// "leave it out".
std::string SetPath(const char* v, const char* what, std::string* out) {
    if (!*v) return std::string("expected ") + what + ", got an empty path";
    *out = v;
    return "";
}

// One option: its name, the value it takes as the usage shows it (null: it takes none), its line
// of the usage (null: not listed), and how it sets the options; `set` returns "" or what is wrong
// with the value.
struct OptionRow {
    const char* name;
    const char* valueName;
    const char* help;
    // A plain function pointer, so the lambdas in the table cannot capture and work only on the
    // RunOptions they are given. An option without a valueName is called with "". Each setter
    // writes to `o` only after its value has passed, so a refused value changes nothing.
    std::string (*set)(const char* value, RunOptions& o);
};

// The usage lists the rows in this order. The ranges in the messages are written out by hand, so a
// limit changed in run_limits needs its message here, and in some rows the help line, changed with
// it.
const OptionRow kOptions[] = {
    {"--headless", nullptr, "no window; simulation only (offscreen GL for --screenshot)",
     [](const char*, RunOptions& o) -> std::string { o.headless = true; return ""; }},
    {"--content", "DIR", "content folder holding build.json",
     [](const char* v, RunOptions& o) -> std::string { return SetPath(v, "a folder", &o.contentDir); }},
    {"--data-dir", "DIR", "where the settings store and the analytics log live",
     [](const char* v, RunOptions& o) -> std::string { return SetPath(v, "a folder", &o.dataDir); }},
    {"--level", "N", "start as a returning player at build index N",
     [](const char* v, RunOptions& o) -> std::string {
         long long n = 0;
         // The upper bound also keeps the cast to int below from overflowing, since ParseLong
         // accepts the whole range of a long long.
         if (!ParseLong(v, &n) || n < 0 || n > 1000000) return Expected("a build index", v);
         o.level = int(n);
         return "";
     }},
    {"--dt", "S", "fixed frame delta in seconds (default 1/60 headless)",
     [](const char* v, RunOptions& o) -> std::string {
         double d = 0;
         if (!ParseDouble(v, &d) || d < kMinFrameDelta || d > run_limits::kMaxFrameDelta)
             return Expected("seconds from 0.0001 to 1", v);
         o.dt = d;
         return "";
     }},
    {"--frames", "N", "stop after N frames",
     [](const char* v, RunOptions& o) -> std::string {
         long long n = 0;
         // Zero is a valid limit. The optional field keeps "--frames 0" apart from no --frames at
         // all, and --seconds works the same way.
         if (!ParseLong(v, &n) || n < 0 || n > kMaxFrames) return Expected("a number of frames from 0 to 10000000", v);
         o.frames = n;
         return "";
     }},
    {"--seconds", "S", "stop after S seconds of unscaled time",
     [](const char* v, RunOptions& o) -> std::string {
         double d = 0;
         if (!ParseDouble(v, &d) || d < 0 || d > kMaxRunSeconds) return Expected("seconds from 0 to 86400 (a day)", v);
         o.seconds = d;
         return "";
     }},
    {"--until", "NAME", "stop at the end of the frame that raises the event NAME",
     [](const char* v, RunOptions& o) -> std::string {
         if (!*v) return "expected an event name such as GameManager.OnLevelStart";
         o.until = v;
         return "";
     }},
    {"--input", "FILE", "play an input script",
     [](const char* v, RunOptions& o) -> std::string { return SetPath(v, "an input script file", &o.inputFile); }},
    {"--record", "FILE", "write what the player does as an input script for --input",
     [](const char* v, RunOptions& o) -> std::string { return SetPath(v, "a file to write", &o.recordFile); }},
    {"--hot-reload", nullptr, "reload the level when a scene, prefab or material file is saved",
     [](const char*, RunOptions& o) -> std::string { o.hotReload = true; return ""; }},
    {"--autoplay", nullptr, "let the built-in player play",
     [](const char*, RunOptions& o) -> std::string { o.autoplay = true; return ""; }},
    {"--trace", "FILE", "write the trace (- for standard output)",
     [](const char* v, RunOptions& o) -> std::string { return SetPath(v, "a file or -", &o.traceFile); }},
    {"--screenshot", "S:FILE.png", "save the frame drawn at S seconds (repeatable)",
     [](const char* v, RunOptions& o) -> std::string {
         // The first colon ends the time, so the file name may hold more of them: "2.5:a:b.png" is
         // 2.5 seconds and the file "a:b.png".
         const char* colon = std::strchr(v, ':');
         ScreenshotRequest r;
         // The colon is tested first because the string built from `v` up to it needs a valid end.
         // A missing time, as in ":a.png", fails in ParseDouble as an empty string, and "2:" fails
         // on its empty file name.
         if (!colon || !ParseDouble(std::string(v, colon).c_str(), &r.seconds) || r.seconds < 0 ||
             r.seconds > kMaxRunSeconds || !colon[1])
             return Expected("S:FILE.png with S from 0 to 86400 seconds", v);
         r.file = colon + 1;
         o.screenshots.push_back(r);
         return "";
     }},
    {"--size", "WxH", "screen size in pixels (default 720x1280); wider than 3:4, the game plays in a centred 3:4 area",
     [](const char* v, RunOptions& o) -> std::string {
         int w = 0, h = 0;
         if (!ParseSize(v, &w, &h)) return Expected("WxH such as 720x1280 (16 to 8192 each)", v);
         o.width = w;
         o.height = h;
         return "";
     }},
    {"--seed", "N", "seed of the game's random numbers (default 1)",
     [](const char* v, RunOptions& o) -> std::string {
         long long n = 0;
         // The top of the range is the largest uint32_t, 4294967295; without this test the cast
         // would wrap 4294967296 round to seed 0.
         if (!ParseLong(v, &n) || n < 0 || n > 0xffffffffLL) return Expected("a whole number", v);
         o.seed = uint32_t(n);
         return "";
     }},
    {"--watch", "NAME", "write a watch line every frame for an object (repeatable)",
     [](const char* v, RunOptions& o) -> std::string { o.watch.push_back(v); return ""; }},
    {"--validate", nullptr, "check every scene and asset of the build, then exit",
     [](const char*, RunOptions& o) -> std::string { o.validate = true; return ""; }},
    {"--startup-time", nullptr, "print on standard error the time to the first frame drawn",
     [](const char*, RunOptions& o) -> std::string { o.startupTime = true; return ""; }},
    {"--help", nullptr, nullptr, [](const char*, RunOptions& o) -> std::string { o.help = true; return ""; }},
    {"-h", nullptr, nullptr, [](const char*, RunOptions& o) -> std::string { o.help = true; return ""; }},
};

// Matches the whole argument exactly, so "--dt=0.1" or a shortened name is unknown. The pointer
// goes into the static table and stays valid for the whole run.
const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

const char* RunOptionsUsage() {
    // Built on the first call and kept in a static, so the pointer returned stays valid for later
    // callers.
    static const std::string usage = [] {
        std::string text = "usage: tunerun [options]\n";
        for (const OptionRow& option : kOptions) {
            if (!option.help) continue;
            std::string left = std::string("  ") + option.name + (option.valueName ? std::string(" ") + option.valueName : "");
            // Pads to 26 characters, but leaves at least one space after a longer left part. "
            // --screenshot S:FILE.png" is 25 characters and just fits the column; a longer row
            // would push its own description to the right.
            left.resize(std::max<size_t>(left.size() + 1, 26), ' ');  // the descriptions line up
            text += left + option.help + "\n";
        }
        return text;
    }();
    return usage.c_str();
}

// Options take effect from left to right: a repeated one replaces the earlier value, except
// --screenshot and --watch, which add to a list. Parsing stops at the first mistake, and what came
// before it is already set in *o, so a caller must not take *o for untouched after false.
bool ParseRunOptions(int argc, const char* const* argv, RunOptions* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const OptionRow* option = FindOption(a);
        if (!option) {
            *error = a + ": unknown option (see --help)";
            return false;
        }
        const char* v = "";
        if (option->valueName) {
            // "--content --frames 2" lost the folder; taking "--frames" for it would blame the "2".
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                *error = a + ": needs a value";
                return false;
            }
            // Steps over the value so that the loop does not read it as an option. Only a leading
            // "--" was refused above, so "--trace -" works and "--level -1" gets as far as the
            // range check of --level.
            v = argv[++i];
        }
        if (const std::string problem = option->set(v, *o); !problem.empty()) {
            *error = a + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace engine
