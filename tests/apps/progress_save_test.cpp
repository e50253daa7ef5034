// The game on a failing disk, through the tunerun executable: a data folder on a full disk, one
// turned read-only, and one that cannot be made (a file in its place). The saves fail, the run
// says so naming the file, the settings file already there is left as it was, and the run ends
// with exit status 3. The disks are small tmpfs mounts in a mount namespace of the run's own (as
// root, or through a user namespace); those cases are skipped where neither can be had.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_content.h"

namespace {

using testsupport::Quoted;
using testsupport::TempDir;

const char* kProgress = R"({"FirstTimePlaying": 1, "LastPlayedSceneIndex": 5})";

struct Outcome {
    int code = -1;
    std::string err;
};

// How to start a shell in a mount namespace of its own that can mount a tmpfs: through a user
// namespace (any user, where the system allows it) or, as root, directly; "" when neither works.
std::string MountNamespace() {
    for (const char* prefix : {"unshare -rm", "unshare -m"}) {
        const std::string probe = std::string(prefix) + " sh -c 'mount -t tmpfs -o size=16k tmpfs /mnt' >/dev/null 2>&1";
        std::string out;
        if (testsupport::RunCommand(probe, &out) == 0) return prefix;
    }
    return "";
}

// Runs `prepare` (shell lines that set up dir/data), then a short run of the game on it, in a
// mount namespace; code 99 from `prepare` means the disk could not be made.
Outcome RunOnDisk(const TempDir& dir, const std::string& prepare, bool* skipped) {
    const std::string data = dir.Path() + "/data";
    const std::string script = dir.Write(
        "run.sh", prepare + "\n" + Quoted(TUNERUN_EXE) + " --headless --frames 30 --data-dir " + Quoted(data) +
                      " 2>" + Quoted(dir.Path() + "/stderr.txt") + "\n");
    Outcome o;
    const std::string ns = MountNamespace();
    *skipped = ns.empty();
    if (*skipped) return o;
    std::string out;
    o.code = testsupport::RunCommand(ns + " sh " + Quoted(script), &out);
    *skipped = o.code == 99;
    o.err = dir.Read("stderr.txt");
    return o;
}

std::string MountDisk(const std::string& data) {
    return "mkdir -p " + Quoted(data) + " && mount -t tmpfs -o size=64k tmpfs " + Quoted(data) + " || exit 99\n" +
           "printf '%s' " + Quoted(kProgress) + " > " + Quoted(data + "/settings.json") + "\n";
}

TEST(ProgressOnAFailingDisk, AFullDiskKeepsTheSavedProgressAndEndsWithExitThree) {
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    bool skipped = false;
    const Outcome o = RunOnDisk(dir,
                                MountDisk(data) + "dd if=/dev/zero of=" + Quoted(data + "/filler") +
                                    " bs=1k count=128 2>/dev/null\n"
                                    // What the game saved must still be there after the run.
                                    "trap 'cat " + Quoted(data + "/settings.json") + " > " +
                                    Quoted(dir.Path() + "/after.json") + "' EXIT",
                                &skipped);
    if (skipped) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find(data + "/settings.json: the settings could not be saved: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("tunerun: the progress could not be saved"), std::string::npos) << o.err;
    EXPECT_EQ(dir.Read("after.json"), kProgress);
}

TEST(ProgressOnAFailingDisk, AReadOnlyFolderKeepsTheSavedProgressAndEndsWithExitThree) {
    TempDir dir;
    const std::string data = dir.Path() + "/data";
    bool skipped = false;
    const Outcome o = RunOnDisk(dir,
                                MountDisk(data) +
                                    // A bind mount of it made read-only: what a user namespace may do too.
                                    "mount --bind " + Quoted(data) + " " + Quoted(data) + " && mount -o remount,bind,ro " +
                                    Quoted(data) + " || exit 99\n" + "trap 'cat " +
                                    Quoted(data + "/settings.json") + " > " + Quoted(dir.Path() + "/after.json") +
                                    "' EXIT",
                                &skipped);
    if (skipped) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_EQ(o.code, 3) << o.err;
    EXPECT_NE(o.err.find("Read-only file system"), std::string::npos) << o.err;
    EXPECT_EQ(dir.Read("after.json"), kProgress);
}

// Everywhere, root or not: a file where the data folder should be.
TEST(ProgressOnAFailingDisk, ADataFolderThatCannotBeMadeEndsWithExitThree) {
    TempDir dir;
    dir.Write("data", "not a folder");
    std::string out;
    const int code = testsupport::RunCommand(Quoted(TUNERUN_EXE) + " --headless --frames 30 --data-dir " +
                                                 Quoted(dir.Path() + "/data") + " 2>" + Quoted(dir.Path() + "/stderr.txt"),
                                             &out);
    const std::string err = dir.Read("stderr.txt");
    EXPECT_EQ(code, 3) << err;
    EXPECT_NE(err.find("the settings folder " + dir.Path() + "/data is not a folder; the settings could not be saved"),
              std::string::npos)
        << err;
    EXPECT_EQ(dir.Read("data"), "not a folder");
}

}  // namespace
