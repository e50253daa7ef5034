// Every input the fuzzers found a fault with, replayed through the same reader (fuzz/readers.h):
// the files of tests/fixtures/fuzz/<reader>/, one test each, and the hand-made seeds of
// fuzz/seeds/<reader>/, which must load as well. A reader aborts on a broken promise and the
// sanitizers stop on a memory fault, so a test that returns has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/readers.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    std::string reader;
    std::string path;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.path; }

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const fuzzing::ReaderInfo& r : fuzzing::Readers()) {
        for (const char* root : {"tests/fixtures/fuzz", "fuzz/seeds"}) {
            const fs::path dir = fs::path(TUNERUN_SOURCE_DIR) / root / r.name;
            std::error_code ec;
            if (!fs::is_directory(dir, ec)) continue;
            std::vector<std::string> files;
            for (const auto& e : fs::directory_iterator(dir, ec))
                if (e.is_regular_file()) files.push_back(e.path().string());
            std::sort(files.begin(), files.end());
            for (const std::string& f : files) cases.push_back({r.name, f});
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const fs::path p(info.param.path);
    std::string name = info.param.reader + "_" + p.parent_path().parent_path().filename().string() + "_" +
                       p.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class FuzzRegressionTest : public ::testing::TestWithParam<Case> {};

TEST_P(FuzzRegressionTest, TheReaderTakesTheInputWithoutAFault) {
    std::ifstream in(GetParam().path, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().path;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fuzzing::ReaderInfo* reader = fuzzing::FindReader(GetParam().reader);
    ASSERT_NE(reader, nullptr);
    reader->read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegressionTest, ::testing::ValuesIn(Cases()), CaseName);

// The readers' own content folder is a copy of the game's: the seeds' references resolve in it.
TEST(FuzzReaders, WorkInACopyOfTheContent) {
    EXPECT_TRUE(fs::is_regular_file(fuzzing::ContentDir() + "/build.json"));
    EXPECT_TRUE(fs::is_regular_file(fuzzing::ContentDir() + "/textures/sheet.png"));
    EXPECT_NE(fs::canonical(fuzzing::ContentDir()), fs::canonical(fs::path(TUNERUN_SOURCE_DIR) / "content"));
}

}  // namespace
