// The readers of outside data, each fed one input from memory: what the fuzz targets run for every
// case and what the regression test replays for every file kept under tests/fixtures/fuzz/.
//
// Each reader gets the bytes as the file it reads (in a content folder of its own, a copy of the
// game's content/, so that a scene's prefabs and materials resolve), runs the game's own loader on
// it, and checks what a loader promises: content that fails to load says why, in messages that name
// the file. A broken promise aborts, which the fuzzer reports like a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

using Reader = void (*)(const uint8_t* data, size_t size);

struct ReaderInfo {
    const char* name;       // the fuzz target is fuzz_<name>, its regressions tests/fixtures/fuzz/<name>/
    const char* fileName;   // where the input goes in the content folder
    Reader read;
};

// Every reader, in a fixed order.
const std::vector<ReaderInfo>& Readers();
const ReaderInfo* FindReader(const std::string& name);

// The content folder the readers work in: made (a copy of the game's content/) at the first call,
// removed when the process ends.
const std::string& ContentDir();

// Prints the dictionary of the content format for libFuzzer (fuzz/dictionary.cpp).
void PrintDictionary();

}  // namespace fuzzing
