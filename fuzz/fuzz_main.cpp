// One libFuzzer target: TUNERUN_FUZZ_READER names the reader (fuzz/readers.h) it feeds.
#include <cstdio>
#include <cstdlib>

#include "fuzz/readers.h"

namespace {
fuzzing::Reader g_read = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const fuzzing::ReaderInfo* reader = fuzzing::FindReader(TUNERUN_FUZZ_READER);
    if (!reader) {
        std::fprintf(stderr, "no reader named %s\n", TUNERUN_FUZZ_READER);
        std::exit(2);
    }
    g_read = reader->read;
    fuzzing::ContentDir();  // the copy of the content is made once, before the first case
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_read(data, size);
    return 0;
}
