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
