// --record and the file it writes, the way the settings store writes its own: only a regular file
// or a new one (a FIFO once hung the start, a link was written through, a device replaced), never
// the --input script it would replace, always whole through FILE.part and a rename, and a write
// that fails (a full disk) ends the run with the file named and exit 1. The replay of a recording
// keeps to the command line's bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_content.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Quoted;
using testsupport::TempDir;

struct RunResult {
    int code = -1;
    std::string err;
};

// A short headless run of the demo that records into `record`; `extra` goes on the command line.
RunResult Record(const TempDir& dir, const std::string& record, const std::string& extra = "") {
    const std::string cmd = Quoted(TUNERUN_FIXTURES_EXE) + " --headless --frames 30 --content " + Quoted(TUNERUN_DEMO_CONTENT_DIR) +
                            " --data-dir " + Quoted(dir.Path() + "/data") + " --record " + Quoted(record) + " " + extra +
                            " 2>" + Quoted(dir.Path() + "/stderr.txt");
    RunResult r;
    std::string out;
    r.code = testsupport::RunCommand("timeout 20 " + cmd, &out);
    r.err = dir.Read("stderr.txt");
    return r;
}

TEST(RecordFile, ANewOrRegularFileGetsTheWholeRecordingAndNothingIsLeftBeside) {
    TempDir dir;
    const std::string rec = dir.Path() + "/bug.json";
    for (const char* before : {"", "an older recording"}) {
        SCOPED_TRACE(before);
        if (*before) dir.Write("bug.json", before);
        const RunResult r = Record(dir, rec);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto script = nlohmann::json::parse(dir.Read("bug.json"), nullptr, false);
        ASSERT_TRUE(script.is_array() && !script.empty()) << dir.Read("bug.json");
        EXPECT_TRUE(script[0].contains("run"));
        EXPECT_FALSE(fs::exists(rec + ".part"));
    }
}

TEST(RecordFile, WhatIsNotARegularFileOrANewOneIsRefusedUntouched) {
    TempDir dir;
    const std::string target = dir.Write("target.json", "someone else's file");
    const std::string input = dir.Write("taps.json", R"([{"t": 0.1, "tap": [0.5, 0.5]}])");
    ASSERT_EQ(::link(input.c_str(), (dir.Path() + "/taps-again.json").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir.Path() + "/pipe").c_str(), 0644), 0);
    fs::create_symlink(target, dir.Path() + "/link.json");
    fs::create_directories(dir.Path() + "/folder.json");
    struct Case {
        std::string record, extra, message;
    };
    const Case cases[] = {
        {dir.Path() + "/pipe", "", "it is not a regular file"},
        {"/dev/null", "", "it is not a regular file"},
        {dir.Path() + "/link.json", "", "it is a symbolic link"},
        {dir.Path() + "/folder.json", "", "it is a folder"},
        {"/proc/version", "", "cannot create /proc/version.part"},
        {dir.Path() + "/no/such/folder/bug.json", "", "cannot create"},
        {input, "--input " + Quoted(input), "it is the --input script, which the recording would replace"},
        {dir.Path() + "/taps-again.json", "--input " + Quoted(input), "it is the --input script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const RunResult r = Record(dir, c.record, c.extra);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.err.rfind("tunerun: " + c.record + ": cannot write the recording: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    struct stat st {};
    ASSERT_EQ(::lstat((dir.Path() + "/pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(dir.Path() + "/link.json"));
    EXPECT_EQ(dir.Read("target.json"), "someone else's file");
    EXPECT_EQ(dir.Read("taps.json"), R"([{"t": 0.1, "tap": [0.5, 0.5]}])");
}

// A disk that is full: the recording cannot be written, which the run says, naming the file,
// and ends with exit 1. A small tmpfs of its own, in a mount namespace of the run's own (as root,
// or through a user namespace); skipped where neither can be had.
TEST(RecordFile, AFullDiskEndsTheRunWithTheFileNamedAndExitOne) {
    std::string ns;
    for (const char* prefix : {"unshare -rm", "unshare -m"}) {
        std::string out;
        if (ns.empty() &&
            testsupport::RunCommand(std::string(prefix) + " sh -c 'mount -t tmpfs -o size=16k tmpfs /mnt' >/dev/null 2>&1",
                                    &out) == 0)
            ns = prefix;
    }
    if (ns.empty()) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    TempDir dir;
    fs::create_directories(dir.Path() + "/disk");
    const std::string disk = dir.Path() + "/disk";
    const std::string run = dir.Write(
        "run.sh", "mount -t tmpfs -o size=16k tmpfs " + Quoted(disk) + " || exit 99\n" +
                      // Filled to the last block: a new empty file can still be made, no byte written.
                      "dd if=/dev/zero of=" + Quoted(disk + "/filler") + " bs=1k count=64 2>/dev/null\n" +
                      Quoted(TUNERUN_FIXTURES_EXE) + " --headless --frames 30 --content " + Quoted(TUNERUN_DEMO_CONTENT_DIR) +
                      " --data-dir " + Quoted(dir.Path() + "/data") + " --record " + Quoted(disk + "/bug.json") +
                      " 2>" + Quoted(dir.Path() + "/stderr.txt") + "\n");
    std::string out;
    const int code = testsupport::RunCommand(ns + " sh " + Quoted(run), &out);
    if (code == 99) GTEST_SKIP() << "the tmpfs cannot be mounted here";
    const std::string err = dir.Read("stderr.txt");
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("tunerun: " + disk + "/bug.json: cannot write the recording: cannot write " + disk +
                       "/bug.json.part: No space left on device"),
              std::string::npos)
        << err;
}

// A kill at any moment leaves the last whole recording (or none yet), never half of one: the run
// below rewrites its file many times a second of wall time, and is killed at six moments.
TEST(RecordFile, AKillAtAnyMomentLeavesAWholeRecording) {
    TempDir dir;
    const std::string rec = dir.Path() + "/bug.json";
    int whole = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        std::error_code ec;
        fs::remove(rec, ec);
        const std::string cmd = Quoted(TUNERUN_FIXTURES_EXE) + " --headless --seconds 3000 --content " +
                                Quoted(TUNERUN_DEMO_CONTENT_DIR) + " --data-dir " + Quoted(dir.Path() + "/data") +
                                " --record " + Quoted(rec) + " 2>/dev/null & pid=$!; sleep 0." +
                                std::to_string(15 + 10 * i) + "; kill -9 $pid; wait $pid";
        std::string out;
        testsupport::RunCommand(cmd, &out);
        if (!fs::exists(rec)) continue;  // killed before its first write
        const auto script = nlohmann::json::parse(dir.Read("bug.json"), nullptr, false);
        ASSERT_TRUE(script.is_array() && !script.empty() && script[0].contains("run")) << dir.Read("bug.json");
        ++whole;
    }
    EXPECT_GT(whole, 0) << "no kill came after a write: the test saw nothing";
}

// A recording's run step is held to what the command line allows: a fixed delta of 1e-300 s
// once replayed for ever.
TEST(RecordFile, AReplayKeepsToTheCommandLinesBounds) {
    TempDir dir;
    struct Case {
        const char* run;
        const char* message;
    };
    const Case cases[] = {
        {R"({"dt": 1e-300})", "[0].run.dt: expected a fixed frame delta in seconds, from 0.0001 to 1 (as --dt)"},
        {R"({"dt": 2})", "[0].run.dt:"},
        {R"({"size": [4294967312, 16]})", "[0].run.size: expected [width, height] in pixels, 16 to 8192"},
        {R"({"frames": [0.016, 1.5]})", "[0].run.frames[1]: expected a frame delta in seconds, from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const std::string script = dir.Write("rec.json", std::string(R"([{"t": 0, "run": )") + c.run + "}]");
        std::string out;
        const int code = testsupport::RunCommand(
            "timeout 20 " + Quoted(TUNERUN_FIXTURES_EXE) + " --headless --content " + Quoted(TUNERUN_DEMO_CONTENT_DIR) +
                " --data-dir " + Quoted(dir.Path() + "/data") + " --input " + Quoted(script) + " 2>" +
                Quoted(dir.Path() + "/stderr.txt"),
            &out);
        EXPECT_EQ(code, 2);
        EXPECT_NE(dir.Read("stderr.txt").find(script + ":" + c.message), std::string::npos) << dir.Read("stderr.txt");
    }
}

}  // namespace
