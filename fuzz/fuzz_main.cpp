// The libFuzzer target of every reader (fuzz/readers.h): started as fuzz_<reader> (a link to this
// binary, see fuzz/CMakeLists.txt), it feeds that reader; as fuzz_dictionary, it prints the
// dictionary and ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/readers.h"

namespace {
fuzzing::Reader g_read = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::string name = *argc > 0 ? (*argv)[0] : "";
    name = name.substr(name.find_last_of('/') + 1);
    if (name == "fuzz_dictionary") {
        fuzzing::PrintDictionary();
        std::exit(0);
    }
    const std::string prefix = "fuzz_";
    const fuzzing::ReaderInfo* reader =
        name.rfind(prefix, 0) == 0 ? fuzzing::FindReader(name.substr(prefix.size())) : nullptr;
    if (!reader) {
        std::fprintf(stderr, "%s: start this as fuzz_<reader>, one of:", name.c_str());
        for (const fuzzing::ReaderInfo& r : fuzzing::Readers()) std::fprintf(stderr, " fuzz_%s", r.name);
        std::fprintf(stderr, "\n");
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
