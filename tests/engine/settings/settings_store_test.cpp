// The settings store: values survive a restart, a broken file costs the player nothing that was
// saved (it is kept aside, never overwritten), a kill in the middle of a write leaves a whole file,
// and a failing write is reported instead of crashing or damaging the old file.
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <vector>

#include "support/temp_content.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
    void SetUp() override {
        dir_ = (fs::path(root_.Path()) / "data").string();
        file_ = dir_ + "/settings.json";
    }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The bytes of a regular file, or nothing when there is none.
    static std::optional<std::string> ReadBytes(const std::string& path) {
        if (!fs::is_regular_file(path)) {
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDir root_;
    std::string dir_;
    std::string file_;
};

TEST_F(SettingsStoreTest, GetGivesTheDefaultUntilSetAndTellsEverySet) {
    SettingsStore store;
    std::vector<std::pair<std::string, int>> sets;
    store.onSet = [&](const std::string& key, int value) { sets.emplace_back(key, value); };

    EXPECT_EQ(store.GetInt("LastPlayedSceneIndex"), 0);
    EXPECT_EQ(store.GetInt("LastPlayedSceneIndex", 4), 4);
    EXPECT_FALSE(store.HasKey("LastPlayedSceneIndex"));
    EXPECT_EQ(store.FilePath(), "");

    store.SetInt("LastPlayedSceneIndex", 6);
    store.SetInt("LastPlayedSceneIndex", 6);  // the same value again is still a write the trace shows
    store.SetInt("VibrationStatus", 0);
    EXPECT_EQ(store.GetInt("LastPlayedSceneIndex", 4), 6);
    EXPECT_EQ(store.GetInt("VibrationStatus", 1), 0);  // a stored 0 is not "absent"
    EXPECT_TRUE(store.HasKey("VibrationStatus"));
    EXPECT_EQ(sets, (std::vector<std::pair<std::string, int>>{
                        {"LastPlayedSceneIndex", 6}, {"LastPlayedSceneIndex", 6}, {"VibrationStatus", 0}}));

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("LastPlayedSceneIndex"));
    EXPECT_EQ(store.GetInt("VibrationStatus", 1), 1);
}

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndTheFileIsTheSameForTheSameContent) {
    std::string nested = dir_ + "/a/b";  // folders that do not exist yet are created
    {
        SettingsStore store;
        std::string warning = "stale";
        ASSERT_TRUE(store.Open(nested, &warning));
        EXPECT_EQ(warning, "");
        EXPECT_EQ(store.FilePath(), nested + "/settings.json");
        store.SetInt("TotalSceneCount", 8);
        store.SetInt("Lowest", INT_MIN);
        store.SetInt("Highest", INT_MAX);
        store.SetInt("TotalSceneCount", 9);
    }
    SettingsStore reopened;
    std::string warning;
    ASSERT_TRUE(reopened.Open(nested, &warning)) << warning;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(reopened.GetInt("TotalSceneCount"), 9);
    EXPECT_EQ(reopened.GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("Highest"), INT_MAX);
    EXPECT_FALSE(reopened.HasKey("FirstTimePlaying"));

    // The same content written in another order gives the same bytes.
    SettingsStore other;
    ASSERT_TRUE(other.Open(dir_ + "/c", nullptr));
    other.SetInt("Highest", INT_MAX);
    other.SetInt("TotalSceneCount", 9);
    other.SetInt("Lowest", INT_MIN);
    EXPECT_EQ(ReadBytes(other.FilePath()), ReadBytes(reopened.FilePath()));

    reopened.DeleteAll();
    SettingsStore afterReset;
    ASSERT_TRUE(afterReset.Open(nested, &warning));
    EXPECT_EQ(warning, "");
    EXPECT_FALSE(afterReset.HasKey("TotalSceneCount"));
}

struct CorruptCase {
    const char* name;
    std::string bytes;
    std::string expected;  // part of the warning that says what was wrong and where
};

TEST_F(SettingsStoreTest, ABrokenFileGivesDefaultsAndIsKeptAsideUnchanged) {
    const std::vector<CorruptCase> cases = {
        {"not JSON", "LastPlayedSceneIndex=5\n", "syntax error"},
        {"JSON array", "[4, 5]", ": expected an object of integer settings, found an array"},
        {"string value", R"({"FirstTimePlaying": 1, "LastPlayedSceneIndex": "5"})",
         ":/LastPlayedSceneIndex: expected an integer, found a string"},
        {"float value", R"({"LastPlayedSceneIndex": 5.5})", ":/LastPlayedSceneIndex: expected an integer, found the number 5.5"},
        {"beyond int", R"({"InGameLevelCount": 2147483648})", ":/InGameLevelCount: the value 2147483648 is out of the range"},
        {"nested object", R"({"a": {"b": 1}})", ":/a: expected an integer, found an object"},
        {"empty file", "", ": the file is empty"},
        {"truncated", "{\n  \"FirstTimePlaying\": 1,\n  \"LastPlayedSceneIndex\": ", "parse error at line 3"},
        // Numbers that no integer type holds: read as a broken file, never thrown out of Open.
        {"float overflow", R"({"FirstTimePlaying": 1, "LastPlayedSceneIndex": 1e999})", "number overflow parsing '1e999'"},
        {"negative float overflow", R"({"FirstTimePlaying": 1, "A": -1e999})", "number overflow parsing '-1e999'"},
        {"beyond 64 bits", R"({"FirstTimePlaying": 1, "A": 99999999999999999999999})",
         ":/A: expected an integer, found the number 99999999999999999999999"},
        {"below 64 bits", R"({"FirstTimePlaying": 1, "A": -9223372036854775809})",
         ":/A: expected an integer, found the number -9223372036854775809"},
        {"largest unsigned", R"({"FirstTimePlaying": 1, "A": 18446744073709551615})",
         ":/A: the value 18446744073709551615 is out of the range of an int"},
        {"below int", R"({"FirstTimePlaying": 1, "A": -2147483649})", ":/A: the value -2147483649 is out of the range"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteBytes(file_, c.bytes);

        SettingsStore store;
        std::string warning;
        EXPECT_TRUE(store.Open(dir_, &warning));
        EXPECT_EQ(warning.rfind(file_ + ":", 0), 0u) << warning;
        EXPECT_NE(warning.find(c.expected), std::string::npos) << warning;
        EXPECT_NE(warning.find(file_ + ".corrupt-1"), std::string::npos) << warning;
        EXPECT_FALSE(store.HasKey("FirstTimePlaying"));  // nothing of a broken file is half-used
        EXPECT_EQ(store.GetInt("LastPlayedSceneIndex", 4), 4);
        EXPECT_EQ(ReadBytes(file_ + ".corrupt-1"), c.bytes);
        EXPECT_FALSE(fs::exists(file_));

        // The store goes on saving into a fresh file.
        store.SetInt("FirstTimePlaying", 1);
        SettingsStore reopened;
        EXPECT_TRUE(reopened.Open(dir_, &warning));
        EXPECT_EQ(warning, "");
        EXPECT_EQ(reopened.GetInt("FirstTimePlaying"), 1);
        EXPECT_EQ(ReadBytes(file_ + ".corrupt-1"), c.bytes);
    }
}

// Only a regular file is read: a pipe would block the start-up until something writes to it (the
// test would hang), a link to an endless device would fill the memory. Each is kept aside like a
// broken file, and the store saves a fresh file afterwards.
TEST_F(SettingsStoreTest, APipeADeviceOrAHugeFileIsKeptAsideWithoutBeingRead) {
    struct Case {
        const char* name;
        void (*make)(const std::string& file);
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"pipe", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         ": cannot be read: it is not a regular file"},
        {"link to an endless device", [](const std::string& file) { fs::create_symlink("/dev/zero", file); },
         ": cannot be read: it is not a regular file"},
        {"link to a pipe",
         [](const std::string& file) {
             ASSERT_EQ(::mkfifo((file + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(file + ".fifo", file);
         },
         ": cannot be read: it is not a regular file"},
        {"larger than a settings file may be",
         [](const std::string& file) {
             WriteBytes(file, "{\"A\": 1" + std::string(SettingsStore::kMaxFileBytes, ' ') + "}");
         },
         ": the file is 1048584 bytes, more than the 1048576 a settings file may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file_);

        SettingsStore store;
        std::string warning;
        EXPECT_TRUE(store.Open(dir_, &warning));
        EXPECT_EQ(warning.rfind(file_ + c.expected + "; kept aside as " + file_ + ".corrupt-1", 0), 0u) << warning;
        EXPECT_FALSE(store.HasKey("A"));
        EXPECT_TRUE(fs::is_symlink(file_ + ".corrupt-1") || fs::exists(file_ + ".corrupt-1"));
        store.SetInt("FirstTimePlaying", 1);
        EXPECT_TRUE(fs::is_regular_file(file_));
        SettingsStore reopened;
        EXPECT_TRUE(reopened.Open(dir_, &warning));
        EXPECT_EQ(warning, "");
        EXPECT_EQ(reopened.GetInt("FirstTimePlaying"), 1);
    }
}

TEST_F(SettingsStoreTest, ASecondBrokenFileDoesNotReplaceTheFirstKeptAside) {
    fs::create_directories(dir_);
    WriteBytes(file_, "first broken");
    WriteBytes(file_ + ".corrupt-2", "kept by hand");
    std::string warning;
    SettingsStore first;
    first.Open(dir_, &warning);

    WriteBytes(file_, "second broken");
    SettingsStore second;
    EXPECT_TRUE(second.Open(dir_, &warning));
    EXPECT_NE(warning.find(file_ + ".corrupt-3"), std::string::npos) << warning;
    EXPECT_EQ(ReadBytes(file_ + ".corrupt-1"), "first broken");
    EXPECT_EQ(ReadBytes(file_ + ".corrupt-2"), "kept by hand");
    EXPECT_EQ(ReadBytes(file_ + ".corrupt-3"), "second broken");
}

TEST_F(SettingsStoreTest, AFolderInPlaceOfTheFileIsKeptAsideAndTheStoreStillSaves) {
    fs::create_directories(file_ + "/inside");
    SettingsStore store;
    std::string warning;
    EXPECT_TRUE(store.Open(dir_, &warning));
    EXPECT_EQ(warning.rfind(file_ + ": cannot be read", 0), 0u) << warning;
    EXPECT_TRUE(fs::is_directory(file_ + ".corrupt-1/inside"));
    store.SetInt("FirstTimePlaying", 1);
    EXPECT_TRUE(fs::is_regular_file(file_));
}

// A folder that cannot be used leaves the store in memory, and every save then fails with the
// reason (it once lost the progress without a word); nothing is written anywhere.
TEST_F(SettingsStoreTest, AnUnusableFolderLeavesTheStoreInMemoryAndEverySaveFails) {
    fs::create_directories(dir_);
    WriteBytes(dir_ + "/plain-file", "x");
    for (const std::string& bad : {dir_ + "/plain-file", dir_ + "/plain-file/below"}) {
        SCOPED_TRACE(bad);
        SettingsStore store;
        std::vector<std::string> errors;
        store.onWriteError = [&](const std::string& message) { errors.push_back(message); };
        std::string warning;
        EXPECT_FALSE(store.Open(bad, &warning));
        EXPECT_NE(warning.find(dir_ + "/plain-file"), std::string::npos) << warning;
        EXPECT_EQ(store.FilePath(), "");
        EXPECT_FALSE(store.LastSaveFailed());
        store.SetInt("FirstTimePlaying", 1);
        store.SetInt("LastPlayedSceneIndex", 5);
        EXPECT_EQ(store.GetInt("FirstTimePlaying"), 1);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find(dir_ + "/plain-file"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("could not be saved"), std::string::npos) << errors[0];
        EXPECT_TRUE(store.LastSaveFailed());
        EXPECT_EQ(store.FailedSaves(), 2);
    }
    EXPECT_EQ(ReadBytes(dir_ + "/plain-file"), "x");
    // A store kept in memory by choice (a replay's) fails nothing.
    SettingsStore memory;
    memory.SetInt("FirstTimePlaying", 1);
    EXPECT_FALSE(memory.LastSaveFailed());
    EXPECT_EQ(memory.FailedSaves(), 0);
}

// The data folder taken away while the game runs is made again by the next save, which writes
// everything the store holds.
TEST_F(SettingsStoreTest, AVanishedFolderIsMadeAgainByTheNextSave) {
    SettingsStore store;
    std::vector<std::string> errors;
    store.onWriteError = [&](const std::string& message) { errors.push_back(message); };
    ASSERT_TRUE(store.Open(dir_, nullptr));
    store.SetInt("FirstTimePlaying", 1);
    fs::remove_all(fs::path(dir_).parent_path());  // the folder and the one above it
    store.SetInt("LastPlayedSceneIndex", 6);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_FALSE(store.LastSaveFailed());
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(dir_, nullptr));
    EXPECT_EQ(reopened.GetInt("FirstTimePlaying"), 1);
    EXPECT_EQ(reopened.GetInt("LastPlayedSceneIndex"), 6);
}

TEST_F(SettingsStoreTest, AStaleTempFileFromAKillIsIgnored) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(dir_, nullptr));
        store.SetInt("LastPlayedSceneIndex", 5);
    }
    WriteBytes(file_ + ".tmp", "{\"LastPlayedSceneIndex\": 9, \"Fir");  // cut off by the kill

    SettingsStore store;
    std::string warning;
    ASSERT_TRUE(store.Open(dir_, &warning));
    EXPECT_EQ(warning, "");
    EXPECT_EQ(store.GetInt("LastPlayedSceneIndex"), 5);
    EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));

    store.SetInt("FirstTimePlaying", 1);
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(dir_, &warning));
    EXPECT_EQ(reopened.GetInt("LastPlayedSceneIndex"), 5);
    EXPECT_EQ(reopened.GetInt("FirstTimePlaying"), 1);
    EXPECT_FALSE(fs::exists(file_ + ".tmp"));
}

// A child process writes the store as fast as it can and is killed at some moment; the file it
// leaves must always be one whole write. Write i sets key (i mod N) to i, so the largest value M in
// a whole file fixes every other value: key j holds the largest number <= M that is j mod N.
constexpr int kKeyCount = 200;

std::string KillTestKey(int j) {
    char name[64];
    std::snprintf(name, sizeof name, "progress.level.%03d.best", j);
    return name;
}

int KillTestSlot(long long i) { return static_cast<int>(((i % kKeyCount) + kKeyCount) % kKeyCount); }

TEST_F(SettingsStoreTest, AKillDuringAWriteLeavesTheOldOrTheNewFile) {
    fs::create_directories(dir_);
    nlohmann::json start = nlohmann::json::object();
    for (int j = 0; j < kKeyCount; ++j) {
        start[KillTestKey(j)] = j - kKeyCount;  // as if writes -200 .. -1 had been made
    }
    WriteBytes(file_, start.dump(2));

    long long lastMax = -1;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore store;
            std::string warning;
            if (!store.Open(dir_, &warning) || !warning.empty()) {
                ::_exit(3);
            }
            int top = INT_MIN;
            for (int j = 0; j < kKeyCount; ++j) {
                top = std::max(top, store.GetInt(KillTestKey(j)));
            }
            for (int i = top + 1;; ++i) {
                store.SetInt(KillTestKey(KillTestSlot(i)), i);
            }
        }
        ::usleep(static_cast<useconds_t>(3000 + 1700 * round % 11000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not open the store: exit " << WEXITSTATUS(status);

        std::optional<std::string> bytes = ReadBytes(file_);
        ASSERT_TRUE(bytes.has_value());
        nlohmann::json left = nlohmann::json::parse(*bytes, nullptr, false);
        ASSERT_TRUE(left.is_object()) << *bytes;
        ASSERT_EQ(left.size(), static_cast<std::size_t>(kKeyCount));
        long long top = LLONG_MIN;
        for (const auto& item : left.items()) {
            ASSERT_TRUE(item.value().is_number_integer()) << item.key();
            top = std::max<long long>(top, item.value().get<long long>());
        }
        ASSERT_GE(top, lastMax);
        for (int j = 0; j < kKeyCount; ++j) {
            long long expected = top - KillTestSlot(top - j);
            ASSERT_EQ(left.value(KillTestKey(j), LLONG_MIN), expected) << "key " << j << ", newest write " << top;
        }
        lastMax = top;

        SettingsStore check;
        std::string warning;
        ASSERT_TRUE(check.Open(dir_, &warning));
        ASSERT_EQ(warning, "");
    }
    EXPECT_GT(lastMax, 0) << "the children never finished a write, so nothing was tested";
    EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));
}

struct WriteFault {
    const char* name;
    void (*cause)(const std::string& dir, const std::string& file);
};

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    // Tests run as root, for whom permissions do not block writes, so the faults are made by
    // putting folders where files are expected, or a file where the folder was (a folder that is
    // merely gone is made again: AVanishedFolderIsMadeAgainByTheNextSave).
    const std::vector<WriteFault> faults = {
        {"temp path is a folder", [](const std::string&, const std::string& file) { fs::create_directory(file + ".tmp"); }},
        {"file path is a folder",
         [](const std::string&, const std::string& file) {
             fs::remove(file);
             fs::create_directories(file + "/inside");
         }},
        // A folder that cannot be made again: a file has taken its place.
        {"folder replaced by a file",
         [](const std::string& dir, const std::string&) {
             fs::remove_all(dir);
             std::ofstream(dir) << "x";
         }},
    };
    for (const WriteFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(dir_);
        SettingsStore store;
        std::vector<std::string> errors;
        int sets = 0;
        store.onWriteError = [&](const std::string& message) { errors.push_back(message); };
        store.onSet = [&](const std::string&, int) { ++sets; };
        ASSERT_TRUE(store.Open(dir_, nullptr));
        store.SetInt("LastPlayedSceneIndex", 5);
        ASSERT_TRUE(errors.empty());

        fault.cause(dir_, file_);
        std::optional<std::string> before = ReadBytes(file_);
        store.SetInt("LastPlayedSceneIndex", 6);

        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(file_ + ": ", 0), 0u) << errors[0];
        EXPECT_EQ(store.GetInt("LastPlayedSceneIndex"), 6);
        EXPECT_EQ(sets, 2);
        EXPECT_TRUE(store.LastSaveFailed());
        EXPECT_EQ(ReadBytes(file_), before);
    }
}

TEST_F(SettingsStoreTest, AfterAFailedWriteTheNextWriteSavesEverything) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir_, nullptr));
    store.SetInt("FirstTimePlaying", 1);
    fs::create_directory(file_ + ".tmp");
    store.SetInt("LastPlayedSceneIndex", 6);  // fails: the old file stays
    fs::remove(file_ + ".tmp");
    store.SetInt("InGameLevelCount", 3);

    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(dir_, nullptr));
    EXPECT_EQ(reopened.GetInt("FirstTimePlaying"), 1);
    EXPECT_EQ(reopened.GetInt("LastPlayedSceneIndex"), 6);
    EXPECT_EQ(reopened.GetInt("InGameLevelCount"), 3);
}

// Counts the saves (each begins with the Open step) while it lives.
struct SaveCounter {
    static inline int saves = 0;
    SaveCounter() {
        saves = 0;
        SettingsStore::writeStepHook = [](SettingsStore::WriteStep step) {
            saves += step == SettingsStore::WriteStep::Open;
            return 0;
        };
    }
    ~SaveCounter() { SettingsStore::writeStepHook = nullptr; }
};

TEST_F(SettingsStoreTest, ABatchSavesItsKeysInOneWriteAndTellsEachSetAfterIt) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir_, nullptr));
    store.SetInt("LastPlayedSceneIndex", 3);
    store.SetInt("InGameLevelCount", 4);
    const std::optional<std::string> before = ReadBytes(file_);

    std::vector<std::string> told;  // each set, with what the file held when it was told
    store.onSet = [&](const std::string& key, int value) {
        SettingsStore onDisk;
        onDisk.Open(dir_, nullptr);
        told.push_back(key + "=" + std::to_string(value) + " on disk " +
                       std::to_string(onDisk.GetInt("LastPlayedSceneIndex")) + "," +
                       std::to_string(onDisk.GetInt("InGameLevelCount")));
    };
    SaveCounter counter;
    {
        SettingsStore::Batch batch(store);
        store.SetInt("LastPlayedSceneIndex", 4);
        {
            SettingsStore::Batch inner(store);  // a nested batch writes nothing of its own
            store.SetInt("InGameLevelCount", 5);
        }
        store.SetInt("InGameLevelCount", 5);  // set twice: two lines in the trace, one value
        EXPECT_EQ(store.GetInt("LastPlayedSceneIndex"), 4);  // memory has it at once
        EXPECT_EQ(ReadBytes(file_), before);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(SaveCounter::saves, 0);
    }
    EXPECT_EQ(SaveCounter::saves, 1);
    EXPECT_EQ(told, (std::vector<std::string>{"LastPlayedSceneIndex=4 on disk 4,5", "InGameLevelCount=5 on disk 4,5",
                                              "InGameLevelCount=5 on disk 4,5"}));
    { SettingsStore::Batch empty(store); }
    EXPECT_EQ(SaveCounter::saves, 1);  // an empty batch writes nothing
    {
        SettingsStore::Batch reset(store);
        store.DeleteAll();
        store.SetInt("FirstTimePlaying", 1);
    }
    EXPECT_EQ(SaveCounter::saves, 2);
    SettingsStore reopened;
    ASSERT_TRUE(reopened.Open(dir_, nullptr));
    EXPECT_FALSE(reopened.HasKey("LastPlayedSceneIndex"));
    EXPECT_EQ(reopened.GetInt("FirstTimePlaying"), 1);
}

// A save interrupted at each of its steps, by a kill (the process ends there) or by a failing call
// (the step returns an error): what is read back is the old file or the new one, never a mix or
// nothing. The save is a batch of two keys that change together, as a level completion writes.
using Step = SettingsStore::WriteStep;
const std::vector<std::pair<Step, const char*>> kWriteSteps = {
    {Step::Open, "open"},   {Step::Write, "write"},   {Step::WriteSecondHalf, "write second half"},
    {Step::Sync, "sync"},   {Step::Close, "close"},   {Step::Rename, "rename"},
    {Step::SyncFolder, "folder sync"},
};
Step g_stopAt = Step::Open;

void SaveTheNewPair(SettingsStore& store) {
    SettingsStore::Batch batch(store);
    store.SetInt("LastPlayedSceneIndex", 7);
    store.SetInt("InGameLevelCount", 12);
}

// "old", "new", or what else was found.
std::string ReadBack(const std::string& dir) {
    SettingsStore store;
    std::string warning;
    if (!store.Open(dir, &warning) || !warning.empty()) {
        return "a warning: " + warning;
    }
    const int index = store.GetInt("LastPlayedSceneIndex", -1);
    const int count = store.GetInt("InGameLevelCount", -1);
    if (index == 3 && count == 11 && store.GetInt("FirstTimePlaying") == 1) {
        return "old";
    }
    if (index == 7 && count == 12 && store.GetInt("FirstTimePlaying") == 1) {
        return "new";
    }
    return "index " + std::to_string(index) + ", count " + std::to_string(count);
}

TEST_F(SettingsStoreTest, AKillAtEachStepOfASaveLeavesTheOldOrTheNewFile) {
    for (const auto& [step, name] : kWriteSteps) {
        SCOPED_TRACE(name);
        fs::remove_all(dir_);
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(dir_, nullptr));
            store.SetInt("FirstTimePlaying", 1);
            store.SetInt("LastPlayedSceneIndex", 3);
            store.SetInt("InGameLevelCount", 11);
        }
        g_stopAt = step;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SettingsStore::writeStepHook = [](Step at) {
                if (at == g_stopAt) {
                    ::_exit(9);  // dies here, with nothing cleaned up, as a kill would leave it
                }
                return 0;
            };
            SettingsStore store;
            if (!store.Open(dir_, nullptr)) {
                ::_exit(3);
            }
            SaveTheNewPair(store);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9) << "the save never reached the step";
        // Before the rename the old file is whole; from the rename on (the folder sync is all that
        // is left) the new one is.
        EXPECT_EQ(ReadBack(dir_), step == Step::SyncFolder ? "new" : "old");
        EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));
    }
}

TEST_F(SettingsStoreTest, AFailureAtEachStepOfASaveIsReportedAndLeavesTheOldOrTheNewFile) {
    for (const auto& [step, name] : kWriteSteps) {
        SCOPED_TRACE(name);
        fs::remove_all(dir_);
        SettingsStore store;
        ASSERT_TRUE(store.Open(dir_, nullptr));
        store.SetInt("FirstTimePlaying", 1);
        store.SetInt("LastPlayedSceneIndex", 3);
        store.SetInt("InGameLevelCount", 11);
        std::vector<std::string> errors;
        store.onWriteError = [&](const std::string& message) { errors.push_back(message); };

        g_stopAt = step;
        SettingsStore::writeStepHook = [](Step at) { return at == g_stopAt ? EIO : 0; };
        SaveTheNewPair(store);
        SettingsStore::writeStepHook = nullptr;

        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(file_ + ": the settings could not be saved: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(std::strerror(EIO)), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBack(dir_), step == Step::SyncFolder ? "new" : "old");
        EXPECT_FALSE(fs::exists(file_ + ".tmp"));  // nothing half-written is left behind
        EXPECT_EQ(store.GetInt("InGameLevelCount"), 12);  // the game goes on with the new values

        // The next save writes everything, the values of the failed one too.
        store.SetInt("VibrationStatus", 0);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ReadBack(dir_), "new");
    }
}

}  // namespace
}  // namespace engine
