#include "engine/core/startup_clock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <time.h>
#include <unistd.h>
#endif

namespace engine::startup {

namespace {

using Clock = std::chrono::steady_clock;

struct Step {
    const char* name;
    double seconds;  // since the process started
    double busy;     // of those, the seconds the calling (main) thread ran, where known
};

// The CPU time of the calling thread: on a machine busy with other work, the wall-clock time
// of a step is its own work plus the wait for a core, and this tells the two apart.
double ThreadBusySeconds() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
    return -1;
}

// Seconds from the process's start to the moment the program's statics were set up. On Linux the
// kernel's start time (clock ticks since boot, /proc/self/stat field 22) against the boot-time
// clock: this counts the dynamic loader and the libraries' own initialisers too, which a clock
// started in the program would miss. The tick rounds the start down, so the figure errs long.
double LoadDelay() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The command name (field 2) is in parentheses and may hold spaces: count from its end.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && (fields >> field); ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return 0;
    const long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    const double delay = double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(startTicks) / double(hz);
    return delay > 0 && delay < 60 ? delay : 0;
#else
    return 0;
#endif
}

struct State {
    Clock::time_point loaded = Clock::now();
    double loadDelay = LoadDelay();
    std::vector<Step> steps;
};

State& Get() {
    static State state;
    return state;
}

// Set up with the program's statics, before main, so the clock starts as early as it can.
[[maybe_unused]] const bool g_started = (Get(), true);

}  // namespace

double SinceProcessStart() {
    const State& s = Get();
    return s.loadDelay + std::chrono::duration<double>(Clock::now() - s.loaded).count();
}

void Mark(const char* step) {
    State& s = Get();
    for (const Step& m : s.steps)
        if (std::strcmp(m.name, step) == 0) return;
    s.steps.push_back({step, SinceProcessStart(), ThreadBusySeconds()});
}

std::string Report() {
    const State& s = Get();
    if (s.steps.empty()) return "nothing marked yet";
    char buf[96];
    const Step& last = s.steps.back();
    std::snprintf(buf, sizeof buf, "%s %.1f ms after the process started", last.name, last.seconds * 1000);
    std::string out = buf;
    if (last.busy >= 0) {
        std::snprintf(buf, sizeof buf, ", %.1f ms of it busy on the main thread", last.busy * 1000);
        out += buf;
    }
    double before = 0;
    for (size_t i = 0; i < s.steps.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%s %.1f ms", i ? ", " : " (", s.steps[i].name,
                      (s.steps[i].seconds - before) * 1000);
        out += buf;
        before = s.steps[i].seconds;
    }
    return out + ")";
}

}  // namespace engine::startup
