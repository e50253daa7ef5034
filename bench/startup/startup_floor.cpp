// The floor of the game's start-up: the least a desktop program can do to show a first frame in
// the game's kind of window (engine/platform/sdl/bare_window.h), reported from the process's start
// in tunerun's own `--startup-time` words, measured by the same clock
// (engine/core/startup_clock.cpp). bench/startup-time runs it alternately with the game.
//
//   startup_floor [--size WxH] [--msaa N]
//     --msaa N: a multisampled window of N samples a pixel, as the game's window once was (on a
//               software renderer it doubles the floor)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/startup_clock.h"
#include "engine/platform/sdl/bare_window.h"

int main(int argc, char** argv) {
    engine::startup::Mark("into main");
    int width = 720, height = 1280;
    int msaa = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                std::fprintf(stderr, "startup_floor: --size wants WxH\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--msaa") == 0 && i + 1 < argc) {
            msaa = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: startup_floor [--size WxH] [--msaa N]\n");
            return 2;
        }
    }
    if (int rc = engine::platform::ShowBareFirstFrame(width, height, msaa)) return rc;
    std::fprintf(stderr, "startup_floor: start-up: %s\n", engine::startup::Report().c_str());
    return 0;
}
