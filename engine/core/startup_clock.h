// How long the game takes to start: from the process's start to the first frame drawn, with the
// steps between (into main, the run's setup, the window, the renderer, the first frame). The
// executable and the platform backends mark each step as they pass it; `--startup-time` prints
// the report on standard error once the first frame is on the screen. Wall-clock times: nothing
// here reaches the trace, whose lines stay the same from run to run.
#pragma once

#include <string>

namespace engine::startup {

// Notes that start-up has reached `step` now (a string that lives as long as the program, such
// as a literal); a step marked twice keeps its first time.
void Mark(const char* step);
// Seconds since the process started (its start as the kernel records it, to the kernel's clock
// tick of 10 ms; where there is no such record, since the program was loaded).
double SinceProcessStart();
// "first frame drawn 183.2 ms after the process started, 150.3 ms of it busy on the main thread
// (into main 8.1 ms, run set up 3.0 ms, ...)": the whole, the CPU time of the thread that marked
// the steps (where the system tells it), and each step's share, in the order they were marked.
std::string Report();

}  // namespace engine::startup
