// The desktop window, for real: tunerun with no --headless under a virtual X server opens its
// window, plays the start-up and splash scenes in it and saves a screenshot of the window's frame;
// --startup-time reports, once, the steps from the process's start to that first frame.
// Skipped where no xvfb-run is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include <stb_image.h>

#include "support/temp_content.h"

TEST(DesktopWindow, OpensAndDrawsTheSplashInARealWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run on this machine";
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/window.png";
    using testsupport::Quoted;
    const std::string cmd = "xvfb-run -a -s '-screen 0 1080x1920x24' " + Quoted(TUNERUN_EXE) +
                            " --dt 0.0166667 --seconds 2.5 --startup-time --screenshot 2:" + Quoted(shot) + " --data-dir " +
                            Quoted(dir.Path() + "/data") + " 2>&1";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(cmd, &out), 0) << out;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no screenshot: " << out;
    // Portrait, and the splash's bar two thirds full at 2 s: green on the left of the bar's row,
    // not at its right end.
    EXPECT_GT(h, w);
    int greenLeft = 0, greenRight = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
            const bool green = p[1] > 180 && p[0] < 140 && p[2] < 160;
            if (!green) continue;
            (x < w / 2 ? greenLeft : greenRight)++;
        }
    }
    stbi_image_free(px);
    EXPECT_GT(greenLeft, 100);
    EXPECT_GT(greenLeft, greenRight);

    // "first frame drawn T ms after the process started, B ms of it busy on the main thread (into
    // main a ms, ..., first frame drawn e ms)": every step in the order start-up passes them,
    // adding up to the whole.
    const std::regex report(
        "tunerun: start-up: first frame drawn ([0-9.]+) ms after the process started, [0-9.]+ ms of it busy on the "
        "main thread \\(into main ([0-9.]+) ms, "
        "run set up ([0-9.]+) ms, window open ([0-9.]+) ms, renderer ready ([0-9.]+) ms, first frame drawn "
        "([0-9.]+) ms\\)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, report)) << out;
    double steps = 0;
    for (size_t i = 2; i < m.size(); ++i) steps += std::stod(m[i].str());
    EXPECT_NEAR(steps, std::stod(m[1].str()), 0.5) << m[0];
    EXPECT_EQ(out.find("start-up:", size_t(m.position(0)) + 20), std::string::npos) << "reported twice: " << out;
}

// A desktop without a sound device (here: SDL's ALSA asked for a device that does not exist, which
// makes ALSA write its own errors): the game says so in one line of its own on standard error,
// and nothing of the sound libraries' comes through.
TEST(DesktopWindow, WithoutASoundDeviceTheGameSaysSoOnceAndQuietly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run on this machine";
    testsupport::TempDir dir;
    using testsupport::Quoted;
    const std::string cmd = "SDL_AUDIODRIVER=alsa AUDIODEV=tunerun-no-such-device timeout 60 xvfb-run -a -s "
                            "'-screen 0 1080x1920x24' " + Quoted(TUNERUN_EXE) + " --frames 20 --size 360x640 --data-dir " +
                            Quoted(dir.Path() + "/data") + " 2>&1";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(cmd, &out), 0) << out;
    size_t said = 0;
    for (size_t at = out.find("tunerun: no sound device"); at != std::string::npos;
         at = out.find("tunerun: no sound device", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    EXPECT_EQ(out.find("snd_"), std::string::npos) << out;
}

// Without a display the windowed run stops at once and says how to play without a window,
// instead of running an invisible window at full speed.
TEST(DesktopWindow, WithoutADisplayTheWindowedRunSuggestsHeadless) {
    testsupport::TempDir dir;
    using testsupport::Quoted;
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " + Quoted(TUNERUN_EXE) +
                            " --frames 30 --data-dir " + Quoted(dir.Path() + "/data") + " 2>&1";
    std::string out;
    EXPECT_EQ(testsupport::RunCommand(cmd, &out), 1) << out;
    EXPECT_NE(out.find("there is no display to open the game window on"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

// Another program takes the window away: destroys it (xdotool windowclose, XDestroyWindow) or
// kills the game's connection to the X server (xdotool windowkill, as xkill does). Xlib's own
// handlers would exit() from inside the failing call, under the running game; the run instead
// stops as a quit does, says what happened and exits 1, with no sanitizer report.
TEST(DesktopWindow, AWindowTakenAwayFromOutsideEndsTheRunCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool on this machine";
    if (std::system("timeout 10 xvfb-run -a true >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb cannot start here";
    struct Case {
        const char* how;
        const char* said;
    } cases[] = {
        {"windowclose", "the game window was destroyed by another program"},
        {"windowkill", "the connection to the X display was lost"},
    };
    using testsupport::Quoted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::TempDir dir;
        const std::string script = dir.Write("take.sh", R"(
"$1" --level 4 --size 360x640 --data-dir "$2" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^tunerun$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; echo "the window did not show"; exit 3; fi
sleep 1
xdotool "$3" "$wid"
wait $pid
echo "exit=$?"
)");
        const std::string cmd = "timeout 60 xvfb-run -a -s '-screen 0 1080x1920x24' sh " + Quoted(script) + " " +
                                Quoted(TUNERUN_EXE) + " " + Quoted(dir.Path() + "/data") + " " + c.how + " 2>&1";
        std::string out;
        EXPECT_EQ(testsupport::RunCommand(cmd, &out), 0) << out;
        EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    }
}

// A landscape window plays the game in its middle 3:4 area: a click on the bar beside it is no
// tap of the game's, a click just inside the area starts the level.
TEST(DesktopWindow, ClicksAreMappedIntoTheGameAreaOfALandscapeWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run or xdotool on this machine";
    if (std::system("timeout 10 xvfb-run -a true >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb cannot start here";
    using testsupport::Quoted;
    // The 1280 x 720 window's game area is x 370 .. 910.
    const struct {
        int x;
        bool starts;
    } clicks[] = {{300, false}, {390, true}};
    for (const auto& c : clicks) {
        SCOPED_TRACE("a click at x " + std::to_string(c.x));
        testsupport::TempDir dir;
        const std::string script = dir.Write("click.sh", R"(
"$1" --level 4 --size 1280x720 --seconds 3 --trace "$2" --data-dir "$3" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^tunerun$' | head -n 1)
if [ -z "$wid" ]; then kill $pid; echo "the window did not show"; exit 3; fi
sleep 0.8
xdotool mousemove --window "$wid" "$4" 360 click 1
wait $pid
)");
        const std::string cmd = "timeout 40 xvfb-run -a -s '-screen 0 1920x1080x24' sh " + Quoted(script) + " " +
                                Quoted(TUNERUN_EXE) + " " + Quoted(dir.Path() + "/trace.jsonl") + " " +
                                Quoted(dir.Path() + "/data") + " " + std::to_string(c.x) + " 2>&1";
        std::string out;
        ASSERT_EQ(testsupport::RunCommand(cmd, &out), 0) << out;
        const bool started = dir.Read("trace.jsonl").find("\"GameManager.OnLevelStart\"") != std::string::npos;
        EXPECT_EQ(started, c.starts) << out;
    }
}
