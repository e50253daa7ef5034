// A landscape window plays the game in a centred 3:4 area with dark bars at the sides, drawn
// offscreen and read back: the start screen's play button stands below the waiting car instead
// of over it, the level-complete title shows in the area, and the bars stay dark. A portrait
// window has no bars.
// Written under the build folder (tunerun-screenshots/) to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/levels/png_image.h"
#include "game/levels/run_game.h"

namespace {

struct Image : levels_test::PngImage {
    using PngImage::PngImage;
    // Pixels from the bottom-left.
    const unsigned char* At(int x, int y) const { return Px(x, h - 1 - y); }
    template <class F>
    int Count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

// The bars' own colour, (0.03, 0.035, 0.05).
bool Bar(const unsigned char* p) { return std::abs(p[0] - 8) <= 2 && std::abs(p[1] - 9) <= 2 && std::abs(p[2] - 13) <= 2; }
// The car's red, not the play button's burnt-orange edge.
bool Red(const unsigned char* p) { return p[0] > 150 && p[1] < 70 && p[2] < 90; }
bool Orange(const unsigned char* p) { return p[0] > 220 && p[1] > 120 && p[1] < 180 && p[2] < 70; }
bool Yellow(const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 110; }

}  // namespace

TEST(LandscapeScreenshotTest, ALandscapeWindowPlaysInACentredPortraitAreaWithBars) {
    const std::filesystem::path dir = std::filesystem::path(TUNERUN_EXE).parent_path() / "tunerun-screenshots";
    std::filesystem::create_directories(dir);
    const std::string start = (dir / "landscape_start.png").string(), done = (dir / "landscape_complete.png").string(),
                      portrait = (dir / "portrait_start.png").string();
    for (const auto& f : {start, done, portrait}) std::filesystem::remove(f);

    testsupport::TempDir data;
    data.Write("input.json", R"([{"t": 1.0, "tap": [0.5, 0.5]}])");
    const std::string input = " --input " + levels_test::Quoted(data.Path() + "/input.json");
    // The first level ends at about 36 s; its complete panel is up a second later.
    const levels_test::GameRun r = levels_test::RunGame(
        data, "--level 4 --size 1280x720 --dt 0.0333333333333 --seconds 38" + input + " --screenshot 0.5:" +
                  levels_test::Quoted(start) + " --screenshot 37.8:" + levels_test::Quoted(done));
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_LT(r.Find("ev", "UIManager.OnLevelComplete"), r.lines.size());

    // The game's area is 540 x 720 in the middle of the 1280 x 720 window.
    const int x0 = 370, x1 = 910;
    const Image a(start);
    ASSERT_NE(a.px, nullptr) << start;
    ASSERT_EQ(a.w, 1280);
    ASSERT_EQ(a.h, 720);
    const Image b(done);
    ASSERT_NE(b.px, nullptr) << done;
    for (const Image* img : {&a, &b}) {
        EXPECT_EQ(img->Count(0, 0, x0, 720, Bar), x0 * 720) << "the left bar is dark";
        EXPECT_EQ(img->Count(x1, 0, 1280, 720, Bar), (1280 - x1) * 720) << "the right bar is dark";
        EXPECT_EQ(img->Count(x0, 0, x0 + 4, 720, Bar), 0) << "the game is drawn up to the bar";
    }
    // The start screen's play button near the bottom: its orange rows across the middle of the
    // area, and the waiting car's red above them, not under.
    int bannerTop = -1;
    for (int y = 0; y < 240; ++y)
        if (a.Count(560, y, 720, y + 1, Orange) == 160) bannerTop = y;
    ASSERT_GT(bannerTop, 0) << "the play button shows";
    EXPECT_GT(a.Count(560, bannerTop + 1, 720, 720, Red), 3000) << "the car shows above the play button";
    EXPECT_LT(a.Count(x0, 0, x1, bannerTop, Red), 50) << "nothing of the car is under the play button";
    // The complete panel's title, in the game's area.
    EXPECT_GT(b.Count(x0, 360, x1, 720, Yellow), 3000);

    // A portrait window is the game's area whole: no bars.
    const levels_test::GameRun p = levels_test::RunGame(
        data, "--level 4 --size 720x1280 --seconds 0.6" + input + " --screenshot 0.5:" + levels_test::Quoted(portrait));
    ASSERT_EQ(p.exitCode, 0);
    const Image c(portrait);
    ASSERT_NE(c.px, nullptr) << portrait;
    EXPECT_EQ(c.Count(0, 0, 4, 1280, Bar) + c.Count(716, 0, 720, 1280, Bar), 0);
}
