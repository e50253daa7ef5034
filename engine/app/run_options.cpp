#include "engine/app/run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

const char* RunOptionsUsage() {
    return "usage: tunerun [options]\n"
           "  --headless              no window; simulation only (offscreen GL for --screenshot)\n"
           "  --content DIR           content folder holding build.json\n"
           "  --data-dir DIR          where the settings store and the analytics log live\n"
           "  --level N               start as a returning player at build index N\n"
           "  --dt S                  fixed frame delta in seconds (default 1/60 headless)\n"
           "  --frames N              stop after N frames\n"
           "  --seconds S             stop after S seconds of unscaled time\n"
           "  --until NAME            stop at the end of the frame that raises the event NAME\n"
           "  --input FILE            play an input script\n"
           "  --autoplay              let the built-in player play\n"
           "  --trace FILE            write the trace (- for standard output)\n"
           "  --screenshot S:FILE.png save the frame drawn at S seconds (repeatable)\n"
           "  --size WxH              screen size in pixels (default 720x1280)\n"
           "  --seed N                seed of the game's random numbers (default 1)\n"
           "  --watch NAME            write a watch line every frame for an object (repeatable)\n"
           "  --validate              check every scene and asset of the build, then exit\n";
}

namespace {
bool ParseDouble(const char* s, double* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s, &end);
    if (errno || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}
bool ParseLong(const char* s, long long* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}
}  // namespace

bool ParseRunOptions(int argc, const char* const* argv, RunOptions* o, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char** v) {
            // "--content --frames 2" lost the folder; taking "--frames" for it would blame the "2".
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                *error = a + ": needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        double d = 0;
        long long n = 0;
        if (a == "--headless") {
            o->headless = true;
        } else if (a == "--autoplay") {
            o->autoplay = true;
        } else if (a == "--validate") {
            o->validate = true;
        } else if (a == "--help" || a == "-h") {
            o->help = true;
        } else if (a == "--content") {
            if (!value(&v)) return false;
            o->contentDir = v;
        } else if (a == "--data-dir") {
            if (!value(&v)) return false;
            o->dataDir = v;
        } else if (a == "--level") {
            if (!value(&v)) return false;
            if (!ParseLong(v, &n) || n < 0 || n > 1000000) return *error = a + ": expected a build index, got \"" + v + "\"", false;
            o->level = int(n);
        } else if (a == "--dt") {
            if (!value(&v)) return false;
            if (!ParseDouble(v, &d) || d <= 0 || d > 1) return *error = a + ": expected seconds between 0 and 1, got \"" + v + "\"", false;
            o->dt = d;
        } else if (a == "--frames") {
            if (!value(&v)) return false;
            if (!ParseLong(v, &n) || n < 0) return *error = a + ": expected a number of frames, got \"" + v + "\"", false;
            o->frames = n;
        } else if (a == "--seconds") {
            if (!value(&v)) return false;
            if (!ParseDouble(v, &d) || d < 0) return *error = a + ": expected seconds, got \"" + v + "\"", false;
            o->seconds = d;
        } else if (a == "--until") {
            if (!value(&v)) return false;
            if (!*v) return *error = a + ": expected an event name such as GameManager.OnLevelStart", false;
            o->until = v;
        } else if (a == "--input") {
            if (!value(&v)) return false;
            o->inputFile = v;
        } else if (a == "--trace") {
            if (!value(&v)) return false;
            o->traceFile = v;
        } else if (a == "--screenshot") {
            if (!value(&v)) return false;
            const char* colon = std::strchr(v, ':');
            ScreenshotRequest r;
            if (!colon || !ParseDouble(std::string(v, colon).c_str(), &r.seconds) || r.seconds < 0 || !colon[1])
                return *error = a + ": expected S:FILE.png, got \"" + v + "\"", false;
            r.file = colon + 1;
            o->screenshots.push_back(r);
        } else if (a == "--size") {
            if (!value(&v)) return false;
            int w = 0, h = 0;
            char extra = 0;
            if (std::sscanf(v, "%dx%d%c", &w, &h, &extra) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192)
                return *error = a + ": expected WxH such as 720x1280, got \"" + v + "\"", false;
            o->width = w;
            o->height = h;
        } else if (a == "--seed") {
            if (!value(&v)) return false;
            if (!ParseLong(v, &n) || n < 0 || n > 0xffffffffLL) return *error = a + ": expected a whole number, got \"" + v + "\"", false;
            o->seed = uint32_t(n);
        } else if (a == "--watch") {
            if (!value(&v)) return false;
            o->watch.push_back(v);
        } else {
            *error = a + ": unknown option (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace engine
