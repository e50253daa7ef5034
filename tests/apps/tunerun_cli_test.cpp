// The tunerun executable, run as a designer or the harness runs it: headless runs of the demo
// with an input script and a trace, the stop conditions, --level, --watch, --seed, bad command
// lines (exit 2) and content that cannot be loaded (exit 1). Every run has its own data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/content_runtime.h"
#include "support/temp_content.h"

using nlohmann::json;
using testsupport::Quoted;
using testsupport::TempDir;

namespace {

// `code` starts at -1, so a result that was never filled in can't pass for exit 0. The two streams
// are kept apart because tests compare the trace on stdout byte for byte while warnings go to
// stderr.
struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs `exe` with `args`, its data folder inside `dir`.
RunResult RunExe(const char* exe, const TempDir& dir, const std::string& args, const std::string& dataDir = "data") {
    // Counts runs across the whole process, so several runs sharing one `dir` each get their own
    // file: the first writes stderr-1.txt, the second stderr-2.txt.
    static int n = 0;
    const std::string errFile = "stderr-" + std::to_string(++n) + ".txt";
    // `args` goes to the shell as it stands, so callers must quote paths themselves, and '' in it
    // reaches the program as an empty argument. It comes after --data-dir, which lets a test put
    // an option without its value at the very end; the shell takes the redirection away before the
    // program sees its arguments.
    const std::string cmd = Quoted(exe) + " --data-dir " + Quoted(dir.Path() + "/" + dataDir) + " " + args + " 2>" +
                            Quoted(dir.Path() + "/" + errFile);
    RunResult r;
    r.code = testsupport::RunCommand(cmd, &r.out);
    // The shell creates the file before the program starts, so a run that prints no errors still
    // leaves an empty file to read here.
    r.err = dir.Read(errFile);
    return r;
}

// Runs tunerun with `args`. The demo content's components live with the tests, so a run that
// plays it runs the game built with them (tunerun_fixtures).
RunResult Tunerun(const TempDir& dir, const std::string& args, const std::string& dataDir = "data") {
    // The choice rests on finding the demo folder's path anywhere in `args`. A copy of the demo in
    // another folder does not match and would get the plain executable, so a test that makes such
    // a copy has to call RunExe itself.
    const bool demo = args.find(TUNERUN_DEMO_CONTENT_DIR) != std::string::npos;
    return RunExe(demo ? TUNERUN_FIXTURES_EXE : TUNERUN_EXE, dir, args, dataDir);
}

// Every line is a JSON object that begins with an integer frame `f` and a time `t`, then names
// its kind; frames and times never go back.
std::vector<json> CheckedTrace(const std::string& text) {
    // The order of keys is checked on the raw text because a parsed `json` object sorts its keys
    // and forgets how they were written. The kind must follow `t` directly, and a minus sign
    // before the frame number does not match.
    static const std::regex kLineStart(R"re(^\{"f":[0-9]+,"t":[0-9.e+-]+,"(ev|set|load|loaded|text|active|log|watch)":)re");
    std::istringstream raw(text);
    std::string rawLine;
    while (std::getline(raw, rawLine)) EXPECT_TRUE(std::regex_search(rawLine, kLineStart)) << rawLine;
    std::vector<json> lines = testsupport::ParseJsonLines(text);
    // Starting from zero also makes a negative frame or time on the first line fail.
    int64_t lastF = 0;
    double lastT = 0;
    for (const json& l : lines) {
        // A line with a wrongly typed frame or time is reported and skipped. `lastF` and `lastT`
        // stay at the last good line, so the order of the following lines is still checked.
        if (!l.is_object() || !l["f"].is_number_integer() || !l["t"].is_number()) {
            ADD_FAILURE() << l;
            continue;
        }
        // Equal values are allowed since one frame can write several lines: the demo's tap gives
        // an event, a setting and a text, all in frame 30.
        EXPECT_GE(l["f"].get<int64_t>(), lastF) << l;
        EXPECT_GE(l["t"].get<double>(), lastT) << l;
        lastF = l["f"].get<int64_t>();
        lastT = l["t"].get<double>();
    }
    // The lines come back even when a check above failed, as none of those checks stops the test.
    // Callers therefore assert the size they need before they index.
    return lines;
}

// Picks lines by the key that names their kind, such as "watch" or "ev", and keeps their order, so
// index n of the result is the nth line of that kind in the trace.
std::vector<json> Kind(const std::vector<json>& lines, const char* key) {
    std::vector<json> out;
    for (const json& l : lines)
        if (l.contains(key)) out.push_back(l);
    return out;
}

// Returns a pointer into `lines`, so the vector must outlive it and not change meanwhile; a
// temporary vector would leave it dangling. It is null when no such event was raised, which
// callers assert before they dereference it.
const json* FirstEvent(const std::vector<json>& lines, const std::string& name) {
    for (const json& l : lines)
        if (l.contains("ev") && l["ev"] == name) return &l;
    return nullptr;
}

// Strips the `f` and `t` of a line, to compare what it says.
json Body(json l) {
    // `l` is the function's own copy, so the caller's line keeps its frame and time. What is left
    // is compared as a whole object, so an unexpected extra key fails a test just as a missing one
    // does.
    l.erase("f");
    l.erase("t");
    return l;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own temporary
// folder and its own tap script, and no settings or traces carry over from one test to the next.
class TunerunTest : public ::testing::Test {
protected:
    // `Write` gives back the path of the file it wrote, which tests hand to --input. The single
    // tap is at 0.5 s, so a run has to last longer than that to see it.
    void SetUp() override { tap = dir.Write("tap.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}])"); }
    // Holds the demo folder's path, which is also what makes `Tunerun` pick the executable that
    // has the demo's components.
    std::string Demo() const { return std::string("--headless --content ") + Quoted(TUNERUN_DEMO_CONTENT_DIR); }
    TempDir dir;
    std::string tap;
};

}  // namespace

// Follows one tap through the whole chain: input script, game event, stored setting, label text,
// and finally the settings file on disk.
TEST_F(TunerunTest, DemoTapGivesAValidTraceWithTheEventTheSettingAndTheLabel) {
    // The demo lives in a content folder of its own (the game's content is the default).
    const RunResult r = Tunerun(dir, Demo() + " --seconds 2 --input " + Quoted(tap) + " --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = CheckedTrace(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Body(lines[0]), (json{{"load", 0}, {"mode", "single"}}));
    EXPECT_EQ(Body(lines[1]), (json{{"loaded", 0}}));
    ASSERT_NE(FirstEvent(lines, "DemoTapper.OnTapped"), nullptr) << "the tap raised nothing";

    // The tap at 0.5 s lands in frame 30 (30 / 60 s); the demo raises, stores and shows the count.
    const std::vector<json> tail(std::find(lines.begin(), lines.end(), *FirstEvent(lines, "DemoTapper.OnTapped")),
                                 lines.end());
    // The tail starts at the event's own line, so the next two checks demand that the setting and
    // the label follow it directly and in that order, with nothing in between.
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(tail[0]["f"], 30);
    EXPECT_EQ(Body(tail[0]), (json{{"ev", "DemoTapper.OnTapped"}, {"args", {1}}}));
    EXPECT_EQ(Body(tail[1]), (json{{"set", "DemoTaps"}, {"value", 1}}));
    EXPECT_EQ(Body(tail[2]), (json{{"text", "Demo/Tapper/Label"}, {"value", "Taps: 1"}}));
    // The label changes in the same frame as the tap, not one later.
    EXPECT_EQ(tail[2]["f"], 30);
    EXPECT_EQ(Kind(lines, "ev").size(), 1u) << "one tap, one event";
    // The whole file is compared, so a run that stored any other setting would fail here.
    EXPECT_EQ(json::parse(dir.Read("data/settings.json")), (json{{"DemoTaps", 1}}));
}

TEST_F(TunerunTest, TwoRunsGiveByteIdenticalTraces) {
    // The two runs get separate data folders below. With a shared one, the second could start from
    // the DemoTaps value the first had saved, and the traces could differ for that reason alone.
    const std::string args = Demo() + " --seconds 2 --input " + Quoted(tap) + " --watch Label --trace -";
    const RunResult a = Tunerun(dir, args, "data-a");
    const RunResult b = Tunerun(dir, args, "data-b");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    // Two empty outputs would also be equal; the lower bound makes sure there is a real trace to
    // compare.
    EXPECT_GT(a.out.size(), 1000u);
    EXPECT_EQ(a.out, b.out);
}

// The runs differ in --seed 7 and in their data folder, and both last past the tap at 0.5 s, so
// the comparison covers the tap's event, setting and label too.
TEST_F(TunerunTest, SeedIsAcceptedAndChangesNothingOnTheDemo) {
    const std::string args = Demo() + " --seconds 1 --input " + Quoted(tap) + " --watch Tapper --trace -";
    const RunResult a = Tunerun(dir, args, "data-a");
    const RunResult b = Tunerun(dir, args + " --seed 7", "data-b");
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
}

TEST_F(TunerunTest, FramesStopsAfterNFrames) {
    const RunResult r = Tunerun(dir, Demo() + " --frames 5 --watch Tapper --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = CheckedTrace(r.out);
    // A watched object that exists writes one line per frame, so the frame numbers of these lines
    // show exactly which frames ran.
    std::vector<int> frames;
    for (const json& l : Kind(lines, "watch")) frames.push_back(l["f"].get<int>());
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4}));
    // Checks the last line of whatever kind, so nothing of a frame 5 may follow the watch lines.
    EXPECT_EQ(lines.back()["f"], 4);
    // Frame 4 starts at 4/60 s.
    EXPECT_NEAR(lines.back()["t"].get<double>(), 4.0 / 60, 1e-6);
}

TEST_F(TunerunTest, SecondsStopsAtThatTime) {
    const RunResult r = Tunerun(dir, Demo() + " --seconds 0.5 --watch Tapper --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> watch = Kind(CheckedTrace(r.out), "watch");
    // 0.5 s at 60 frames a second is 30 frames. Frame 30 would start at exactly 0.5 s and is not
    // run, so the limit itself is excluded.
    ASSERT_EQ(watch.size(), 30u) << "frames 0..29 start before 0.5 s";
    EXPECT_EQ(watch.back()["f"], 29);
}

TEST_F(TunerunTest, UntilStopsAtTheEndOfTheFrameOfTheFirstRaise) {
    // The second tap, at 1.0 s, is there to catch a run that does not stop: it would raise the
    // event again well before the 5 s limit.
    dir.Write("taps.json", R"([{"t": 0.5, "tap": [0.5, 0.5]}, {"t": 1.0, "tap": [0.5, 0.5]}])");
    const RunResult r = Tunerun(dir, Demo() + " --seconds 5 --until DemoTapper.OnTapped --input " +
                                         Quoted(dir.Path() + "/taps.json") + " --watch Tapper --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = CheckedTrace(r.out);
    ASSERT_NE(FirstEvent(lines, "DemoTapper.OnTapped"), nullptr) << "the tap raised nothing";
    // The frame is read from the trace, so this test depends on where the run stops and not on
    // which frame the tap falls in.
    const int64_t f = (*FirstEvent(lines, "DemoTapper.OnTapped"))["f"].get<int64_t>();
    EXPECT_EQ(lines.back()["f"], f) << "nothing of a later frame";
    // The watch line comes after the event's line within a frame, so finding it last shows the
    // frame was not cut short at the raise. `value` gives "" for a line of another kind, which
    // fails the comparison instead of throwing.
    EXPECT_EQ(Body(lines.back()).value("watch", ""), "Demo/Tapper") << "the frame ran to its end";
    EXPECT_EQ(Kind(lines, "ev").size(), 1u);
}

// --frames 10 is what ends this run. The exit code stays 0, as an event that never comes is no
// failure.
TEST_F(TunerunTest, UntilAnEventNeverRaisedRunsToTheOtherLimit) {
    const RunResult r = Tunerun(dir, Demo() + " --frames 10 --until Nobody.OnNothing --watch Tapper --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Kind(CheckedTrace(r.out), "watch").size(), 10u);
}

TEST_F(TunerunTest, LevelStoresAReturningPlayerBeforeTheStart) {
    // The demo's scene is copied into a content folder of its own, so that a longer build list can
    // be put beside it without touching the real one.
    TempDir content;
    std::ifstream in(std::string(TUNERUN_DEMO_CONTENT_DIR) + "/scenes/demo.json");
    std::stringstream demo;
    demo << in.rdbuf();
    content.Write("scenes/demo.json", demo.str());
    std::filesystem::copy(std::string(TUNERUN_DEMO_CONTENT_DIR) + "/materials", content.Path() + "/materials");
    // Listing one scene three times gives build indexes 0 to 2, which makes the 2 passed to
    // --level a valid index.
    content.Write("build.json", R"(["scenes/demo.json", "scenes/demo.json", "scenes/demo.json"])");
    // `RunExe` is called directly because the copy's path is not the demo folder's, and `Tunerun`
    // would pick the executable without the demo's components.
    const RunResult r = RunExe(TUNERUN_FIXTURES_EXE, dir, "--headless --content " + Quoted(content.Path()) + " --level 2 --frames 1 --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> lines = CheckedTrace(r.out);
    ASSERT_GE(lines.size(), 3u);
    // Both settings are written before the first load, so the start scene can already read them.
    // The load that follows is still index 0: --level stores a level and leaves the start scene as
    // it is.
    EXPECT_EQ(Body(lines[0]), (json{{"set", "FirstTimePlaying"}, {"value", 1}}));
    EXPECT_EQ(Body(lines[1]), (json{{"set", "LastPlayedSceneIndex"}, {"value", 2}}));
    EXPECT_EQ(Body(lines[2]), (json{{"load", 0}, {"mode", "single"}}));
    EXPECT_EQ(json::parse(dir.Read("data/settings.json")), (json{{"FirstTimePlaying", 1}, {"LastPlayedSceneIndex", 2}}));
}

// Names and indexes of the command line that the run never meets are warned of, so that a typo
// does not pass for a run that went as asked; the run itself goes on and ends as usual.
TEST_F(TunerunTest, NamesAndLevelsTheRunNeverMeetsAreWarnedOf) {
    // `warning` is the whole of stderr, not a part of it, so "" means the run must print nothing
    // there.
    struct Case {
        std::string args;
        std::string warning;  // "": none
    };
    // Two frames are enough, as these warnings concern names and indexes and not how long the game
    // is played. This prefix names the game's content, so it runs the plain executable, while the
    // cases built on `Demo()` run the other.
    const std::string game = "--headless --content " + Quoted(TUNERUN_CONTENT_DIR) + " --frames 2";
    const Case cases[] = {
        {game + " --level 5", ""},
        {game + " --level 2", "tunerun: warning: --level 2 is no level of this build; build index 4 is played instead\n"},
        {game + " --level 99", "tunerun: warning: --level 99 is no level of this build; build index 4 is played instead\n"},
        {Demo() + " --frames 2 --until Nobody.OnNothing --trace " + Quoted(dir.Path() + "/t.jsonl"),
         "tunerun: warning: --until Nobody.OnNothing: no event of that name was raised in this run\n"},
        {Demo() + " --frames 2 --watch Tapper --watch Demo/Nope --trace " + Quoted(dir.Path() + "/t.jsonl"),
         "tunerun: warning: --watch Demo/Nope: no object of that name or path was found in this run\n"},
        {Demo() + " --frames 2 --watch Demo/Tapper/Label --trace " + Quoted(dir.Path() + "/t.jsonl"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Each case has a fresh data folder, since --level stores settings that the next case
        // would otherwise find.
        TempDir data;
        const RunResult r = Tunerun(data, c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        // Where one --watch name is found and the other is not, the exact match also shows that
        // the found one is not warned of.
        EXPECT_EQ(r.err, c.warning);
    }
}

// An output the run was asked for and could not write fails the run (exit 1, the file named),
// whether the failure shows at once or only when the stream is flushed at the end.
TEST_F(TunerunTest, AnOutputThatCannotBeWrittenExitsOneNamingTheFile) {
    struct Case {
        std::string args;
        std::string message;
    };
    // The folder is never created, so the file cannot even be opened. /dev/full is the opposite
    // case: on Linux it opens normally and then refuses every write with "No space left on
    // device".
    const std::string missing = dir.Path() + "/no-such-folder/shot.png";
    // The last case asks for a picture at 3 s from a run that stops at 0.5 s. The path is
    // writable, but that moment never comes, and this counts as a missing output too.
    const Case cases[] = {
        {"--trace /dev/full", "tunerun: /dev/full: cannot write the trace: No space left on device\n"},
        {"--screenshot 0.1:/dev/full", "tunerun: /dev/full: cannot write file: No space left on device\n"},
        {"--screenshot 0.1:" + Quoted(missing), "tunerun: " + missing + ": cannot write file: No such file or directory\n"},
        {"--screenshot 3:" + Quoted(dir.Path() + "/late.png"),
         "tunerun: " + dir.Path() + "/late.png: no frame was drawn at 3 s (the run stopped at 0.5 s)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        TempDir data;
        // The run lasts 0.5 s, so a shot asked for at 0.1 s falls well inside it and has to be
        // attempted.
        const RunResult r = Tunerun(data, Demo() + " --seconds 0.5 " + c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.message);
    }
}

TEST_F(TunerunTest, WatchWritesALineEveryFrameForAPathAndABareName) {
    const RunResult r =
        Tunerun(dir, Demo() + " --frames 3 --watch Demo/Tapper/Label --watch Tapper --watch Nobody --watch Demo/Nobody --trace -");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> watch = Kind(CheckedTrace(r.out), "watch");
    // Nobody and Demo/Nobody write no lines and do not stop the run, so 2 objects times 3 frames
    // give 6.
    ASSERT_EQ(watch.size(), 6u) << "two objects that exist, three frames";
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(watch[size_t(2 * f)]["f"], f);
        EXPECT_EQ(Body(watch[size_t(2 * f)]), (json{{"watch", "Demo/Tapper/Label"},
                                                    {"pos", {0, 2, 0}},
                                                    {"lpos", {0, 2, 0}},
                                                    {"euler", {0, 0, 0}},
                                                    {"scale", {1, 1, 1}},
                                                    {"active", true}}));
        // The option gave the bare name Tapper, but the trace writes the full path of the object
        // found.
        EXPECT_EQ(watch[size_t(2 * f + 1)]["watch"], "Demo/Tapper");
        EXPECT_EQ(watch[size_t(2 * f + 1)]["pos"], json({0, 0, 0}));
    }
}

TEST_F(TunerunTest, TraceToAFileHoldsTheSameLines) {
    const std::string file = dir.Path() + "/trace.jsonl";
    const RunResult toFile = Tunerun(dir, Demo() + " --frames 3 --watch Tapper --trace " + Quoted(file), "data-a");
    const RunResult toOut = Tunerun(dir, Demo() + " --frames 3 --watch Tapper --trace -", "data-b");
    ASSERT_EQ(toFile.code, 0) << toFile.err;
    // With a file as its target, the trace must leave stdout empty rather than go to both places.
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(dir.Read("trace.jsonl"), toOut.out);
}

namespace {
// `label` becomes part of the test's name, so it must be unique in the list and made of letters,
// digits and underscores. `args` is shell text, and `option` is a piece to find in stderr: some
// cases give the full message, others just the option and its colon.
struct BadLine {
    const char* label;
    const char* args;
    const char* option;  // the message names it
};
}  // namespace

class BadCommandLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLineTest, ExitsTwoNamingTheOption) {
    TempDir dir;
    // The bad option comes last, so that a missing value is really missing.
    const RunResult r = Tunerun(dir, std::string("--headless --frames 1 ") + GetParam().args);
    // Exit 2 marks a bad command line and exit 1 a run that failed on its content or output, so a
    // caller can tell the two apart.
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().option), std::string::npos) << r.err;
    // A refused command line must not write to stdout, where a reader may expect trace lines.
    EXPECT_EQ(r.out, "");
}

// 9223372036854775000 still fits a signed 64-bit integer and 1e308 a double, so these cases reach
// the range check rather than fail as unreadable numbers. In OptionInsteadOfValue the word after
// --content is itself an option and must not be taken as a folder name. TraceUnwritable looks for
// the path instead of an option.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLineTest,
    ::testing::Values(BadLine{"Unknown", "--bogus", "--bogus: unknown option"},
                      BadLine{"DtNotANumber", "--dt abc", "--dt: expected seconds from 0.0001 to 1, got \"abc\""},
                      // Values that would make a run that never ends.
                      BadLine{"DtTiny", "--dt 1e-300", "--dt: expected seconds from 0.0001 to 1, got \"1e-300\""},
                      BadLine{"SecondsHuge", "--seconds 1e308", "--seconds: expected seconds from 0 to 86400 (a day), got \"1e308\""},
                      BadLine{"FramesHuge", "--frames 9223372036854775000",
                              "--frames: expected a number of frames from 0 to 10000000, got \"9223372036854775000\""},
                      BadLine{"ScreenshotLate", "--screenshot 1e308:a.png",
                              "--screenshot: expected S:FILE.png with S from 0 to 86400 seconds, got \"1e308:a.png\""},
                      BadLine{"DtZero", "--dt 0", "--dt:"},
                      BadLine{"SizeTooSmall", "--size 10", "--size: expected WxH such as 720x1280 (16 to 8192 each), got \"10\""},
                      BadLine{"SizeTrailing", "--size 720x1280x", "--size:"},
                      // 2^32 + 16 once wrapped round to 16.
                      BadLine{"SizeOverflowingAnInt", "--size 4294967312x16", "--size: expected WxH such as 720x1280 (16 to 8192 each), got \"4294967312x16\""},
                      BadLine{"SizeSigned", "--size +720x1280", "--size:"},
                      // An empty path was once taken as no option at all.
                      BadLine{"InputEmpty", "--input ''", "--input: expected an input script file, got an empty path"},
                      BadLine{"TraceEmpty", "--trace ''", "--trace: expected a file or -, got an empty path"},
                      BadLine{"RecordEmpty", "--record ''", "--record: expected a file to write, got an empty path"},
                      BadLine{"ContentEmpty", "--content ''", "--content: expected a folder, got an empty path"},
                      BadLine{"DataDirEmpty", "--data-dir ''", "--data-dir: expected a folder, got an empty path"},
                      BadLine{"ScreenshotWithoutColon", "--screenshot nocolon", "--screenshot: expected S:FILE.png with S from 0 to 86400 seconds, got \"nocolon\""},
                      BadLine{"ScreenshotWithoutFile", "--screenshot 1:", "--screenshot:"},
                      BadLine{"FramesFraction", "--frames 1.5", "--frames:"},
                      BadLine{"SecondsNegative", "--seconds -1", "--seconds:"},
                      BadLine{"LevelNegative", "--level -1", "--level:"},
                      BadLine{"SeedText", "--seed abc", "--seed:"},
                      BadLine{"UntilEmpty", "--until ''", "--until:"},
                      BadLine{"MissingValue", "--frames", "--frames: needs a value"},
                      BadLine{"MissingContentValue", "--content", "--content: needs a value"},
                      BadLine{"OptionInsteadOfValue", "--content --frames 2", "--content: needs a value"},
                      BadLine{"TraceUnwritable", "--trace /nonexistent-dir/trace.jsonl", "/nonexistent-dir/trace.jsonl"}),
    [](const auto& info) { return std::string(info.param.label); });

// A script that cannot be opened counts as a bad command line, like a trace file that cannot be
// opened, and so gives 2 and not 1.
TEST_F(TunerunTest, MissingInputScriptIsABadCommandLine) {
    const RunResult r = Tunerun(dir, Demo() + " --frames 1 --input " + Quoted(dir.Path() + "/none.json"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("none.json"), std::string::npos) << r.err;
}

namespace {
// `files` holds pairs of a path inside the content folder and the text to write there. `message`
// is the part of stderr to find: the file, the place in its JSON counted from the root `$`, and
// what is wrong.
struct BadContent {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;
};
}  // namespace

class BadContentTest : public ::testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, ExitsOneNamingTheFileAndKeepsTheSettings) {
    TempDir dir;
    TempDir content;
    for (const auto& [path, text] : GetParam().files) content.Write(path, text);
    // Puts an earlier player's settings in place before the run, in the data folder that `Tunerun`
    // uses by default.
    dir.Write("data/settings.json", R"({"DemoTaps": 5})");
    const RunResult r = Tunerun(dir, "--headless --frames 3 --trace - --content " + Quoted(content.Path()));
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // Compares the text and not the parsed values, so even a rewrite with the same content but
    // other spacing would fail.
    EXPECT_EQ(dir.Read("data/settings.json"), R"({"DemoTaps": 5})");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BadContentTest,
    ::testing::Values(
        BadContent{"NoBuildList", {{"scenes/s.json", "{}"}}, "build.json:$: cannot open the file"},
        BadContent{"BuildListEntryMissing", {{"build.json", R"(["scenes/none.json"])"}},
                   "build.json:$[0]: no scene file \"scenes/none.json\" in the content folder"},
        BadContent{"UnknownComponent",
                   {{"build.json", R"(["scenes/s.json"])"},
                    {"scenes/s.json", R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})"}},
                   "scenes/s.json:$.objects[0].components[0].type: unknown component type \"Nope\""},
        BadContent{"BadFieldOfAGameComponent",
                   {{"build.json", R"(["scenes/s.json"])"},
                    {"scenes/s.json",
                     R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "TextLabel", "_fontSize": "big"}]}]})"}},
                   "scenes/s.json:$.objects[0].components[0]._fontSize: expected a number, got a string"},
        BadContent{"SyntaxError", {{"build.json", R"(["scenes/s.json"])"}, {"scenes/s.json", "{\"name\": \"S\",\n  oops}"}},
                   "scenes/s.json:$: not valid JSON at line 2"}),
    [](const auto& info) { return std::string(info.param.label); });

// A start-up scene that fails after a prefab was loaded ends the run on the same way out as a
// run that played: the scenes go before the program's statics (the sanitizer build once found
// them using the freed object liveness table at exit). Nothing but the one error is printed.
TEST(TunerunContentTest, AStartupSceneThatFailsAfterAPrefabEndsTheRunCleanly) {
    TempDir dir;
    TempDir content;
    content.Write("build.json", R"(["scenes/s.json"])");
    content.Write("textures/bad.png", "not a picture");
    content.Write("materials/red.mat.json", R"({"shader": "Lit", "_Color": [1, 0, 0, 1]})");
    // The material itself is valid JSON; the failure comes from the text file that poses as its
    // texture.
    content.Write("materials/bad.mat.json", R"({"shader": "Lit", "_MainTex": "textures/bad.png"})");
    content.Write("prefabs/p.json", R"({"name": "P", "components": [{"type": "MeshRenderer",
        "_parts": [{"shape": "cube"}], "_materials": ["materials/red.mat.json"]}]})");
    // The order matters: the prefab with the good material comes first, so it is already loaded
    // when the second object's material fails.
    content.Write("scenes/s.json", R"({"name": "S", "objects": [{"prefab": "prefabs/p.json"},
        {"name": "B", "components": [{"type": "MeshRenderer", "_parts": [{"shape": "cube"}],
                                      "_materials": ["materials/bad.mat.json"]}]}]})");
    const RunResult r = Tunerun(dir, "--headless --frames 2 --content " + Quoted(content.Path()));
    EXPECT_EQ(r.code, 1);
    // One newline means one line of output. A crash on the way out would change the exit code, and
    // a sanitizer report would add lines, so either is caught here or just above.
    ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // `rfind` with position 0 can match at the very start alone, so this tests how the line begins
    // and leaves its end open.
    EXPECT_EQ(r.err.rfind("tunerun: textures/bad.png:$: not a readable PNG image", 0), 0u) << r.err;
}

TEST(TunerunContentTest, MissingContentFolderExitsOneNamingTheFolder) {
    TempDir dir;
    const std::string nowhere = dir.Path() + "/nowhere";
    // An ordinary file, for the case where the path exists but is not a folder.
    dir.Write("plain-file", "x");
    struct Case {
        std::string folder, message;
    };
    const Case cases[] = {
        {nowhere, nowhere + ": no such content folder (the folder that holds build.json)"},
        {dir.Path() + "/plain-file", dir.Path() + "/plain-file: not a folder; the content folder is the one that holds build.json"},
    };
    // Both ways of using a content folder are tried on each path, and they must report the same
    // message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const RunResult r = Tunerun(dir, "--headless --frames 1 --content " + Quoted(c.folder));
        EXPECT_EQ(r.code, 1) << r.err;
        // A run reports on stderr with the program's name in front.
        EXPECT_EQ(r.err, "tunerun: " + c.message + "\n");
        const RunResult v = Tunerun(dir, "--validate --content " + Quoted(c.folder));
        EXPECT_EQ(v.code, 1) << v.err;
        // With --validate the message is the result asked for, so it goes to stdout and without
        // the program's name.
        EXPECT_EQ(v.out, c.message + "\n");
    }
}
