// A bug report is a file: a windowed run under a virtual X server, played with synthetic mouse
// clicks, a mouse drag and key presses (xdotool), records its input with --record; the headless
// replay of that script raises the same game events in the same frames and leaves the car where
// the windowed run left it. Skipped where xvfb-run or xdotool is missing or Xvfb cannot start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_content.h"

namespace {

using Json = nlohmann::json;
using testsupport::Quoted;

std::vector<Json> Lines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(Json::parse(line));
    return out;
}

std::vector<Json> Events(const std::vector<Json>& lines) {
    std::vector<Json> out;
    for (const Json& j : lines)
        if (j.contains("ev")) out.push_back(j);
    return out;
}

Json LastWatch(const std::vector<Json>& lines) {
    Json last;
    for (const Json& j : lines)
        if (j.contains("watch")) last = j;
    return last;
}

bool Has(const Json& script, const char* action) {
    for (const Json& step : script)
        if (step.contains(action)) return true;
    return false;
}

TEST(RecordedPlay, AWindowedRunsRecordingReplaysHeadlessToTheSameEvents) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool on this machine";
    if (std::system("timeout 10 xvfb-run -a true >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb cannot start here";

    testsupport::TempDir dir;
    const std::string rec = dir.Path() + "/bug.json";
    const std::string windowed = dir.Path() + "/window.jsonl", replayed = dir.Path() + "/replay.jsonl";
    // The player, by xdotool: taps the start screen, holds the right arrow, drags the car left
    // with the mouse. The run ends by itself after 4.5 s of game time.
    const std::string player = dir.Write("player.sh", R"(
"$1" --level 4 --size 360x640 --seconds 4.5 --record "$2" --trace "$3" --watch PlayerCar --data-dir "$4" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^tunerun$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; echo "the window did not show"; exit 3; fi
sleep 0.8
xdotool mousemove --window "$wid" 180 320 click 1
sleep 0.4
xdotool keydown Right; sleep 0.5; xdotool keyup Right
sleep 0.2
xdotool mousemove --window "$wid" 200 480 mousedown 1
for x in 190 170 150 130 110; do sleep 0.05; xdotool mousemove --window "$wid" $x 480; done
xdotool mouseup 1
wait $pid
)");
    const std::string cmd = "timeout 40 xvfb-run -a -s '-screen 0 1080x1920x24' sh " + Quoted(player) + " " +
                            Quoted(TUNERUN_EXE) + " " + Quoted(rec) + " " + Quoted(windowed) + " " +
                            Quoted(dir.Path() + "/data-window") + " 2>&1";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(cmd, &out), 0) << out;

    const Json script = Json::parse(dir.Read("bug.json"));
    ASSERT_TRUE(script.is_array() && !script.empty());
    EXPECT_TRUE(script[0].contains("run")) << "the run's seed, screen, store and frames come first";
    EXPECT_TRUE(Has(script, "down") && Has(script, "move") && Has(script, "up")) << script.dump();
    EXPECT_TRUE(Has(script, "key")) << script.dump();

    // The replay is told nothing but the script (a fresh data folder, no --level, no --size).
    const std::string replay = Quoted(TUNERUN_EXE) + " --headless --input " + Quoted(rec) + " --seconds 4.5 --trace " +
                               Quoted(replayed) + " --watch PlayerCar --data-dir " +
                               Quoted(dir.Path() + "/data-replay") + " 2>&1";
    ASSERT_EQ(testsupport::RunCommand(replay, &out), 0) << out;

    const auto a = Lines(dir.Read("window.jsonl")), b = Lines(dir.Read("replay.jsonl"));
    const auto evA = Events(a), evB = Events(b);
    ASSERT_FALSE(evA.empty()) << "the windowed run started the level";
    ASSERT_EQ(evA.size(), evB.size());
    for (size_t i = 0; i < evA.size(); ++i) {
        EXPECT_EQ(evA[i]["ev"], evB[i]["ev"]) << i;
        EXPECT_LE(std::abs(evA[i]["f"].get<long long>() - evB[i]["f"].get<long long>()), 1) << evA[i] << " " << evB[i];
    }
    // The steering came through too: the car ends where the player drove it.
    const Json wa = LastWatch(a), wb = LastWatch(b);
    ASSERT_FALSE(wa.is_null());
    ASSERT_FALSE(wb.is_null());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(wa["pos"][k].get<double>(), wb["pos"][k].get<double>(), 1e-3) << k;
}

}  // namespace
