// Pictures of the first level's gates as the autoplayed car comes up to them: the first pair of
// parts gates (a green sign beside a red one) and the paint gate spraying its blue body colour and
// its yellow parts colour. Written under the build folder (tunerun-screenshots/) to look at;
// checked here for the colours that only those gates put on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/levels/png_image.h"
#include "game/levels/run_game.h"

namespace {

struct Image : levels_test::PngImage {
    using PngImage::PngImage;
    // Pixels of the world between heights y0 and y1 (fractions from the bottom) that pass `test`.
    template <class F>
    int Count(float y0, float y1, F test) const {
        int n = 0;
        for (int y = int((1 - y1) * float(h)); y < int((1 - y0) * float(h)); ++y)
            for (int x = 0; x < w; ++x) n += test(Px(x, y)) ? 1 : 0;
        return n;
    }
};

// The good gate's green sign over the asphalt (the grass is lighter and redder).
bool SignGreen(const unsigned char* p) { return p[0] < 85 && p[1] > 110 && p[1] < 180 && p[2] > 55 && p[2] < 110 && p[1] - p[0] > 50; }
// The bad gate's red sign (the kerbs are a brighter red).
bool SignRed(const unsigned char* p) { return p[0] > 130 && p[0] < 195 && p[1] > 30 && p[1] < 85 && p[2] < 85; }
// The first paint gate's sprays: blue body paint, yellow-orange parts paint.
bool SprayBlue(const unsigned char* p) { return p[2] > 140 && p[0] < 90 && p[1] < 150; }
bool SprayYellow(const unsigned char* p) { return p[0] > 200 && p[1] > 120 && p[1] < 215 && p[2] < 90; }

TEST(GatesScreenshotTest, APairOfPartsGatesAndAPaintGateShowTheirColours) {
    const std::filesystem::path dir = std::filesystem::path(TUNERUN_EXE).parent_path() / "tunerun-screenshots";
    std::filesystem::create_directories(dir);
    const std::string pair = (dir / "gate_pair.png").string(), paint = (dir / "paint_gate.png").string();
    std::filesystem::remove(pair);
    std::filesystem::remove(paint);
    testsupport::TempDir data;
    // 5.3 s: the first pair 8 m ahead; 11.1 s: the paint gate 12 m ahead.
    const levels_test::GameRun r = levels_test::RunGame(
        data, "--level 4 --autoplay --seconds 11.2 --screenshot 5.3:" + levels_test::Quoted(pair) + " --screenshot 11.1:" +
                  levels_test::Quoted(paint));
    ASSERT_EQ(r.exitCode, 0);

    // The world band of the screen, below the score panel and above the car.
    const Image a(pair);
    ASSERT_NE(a.px, nullptr) << pair;
    EXPECT_GT(a.Count(0.3f, 0.78f, SignGreen), 15000) << pair;
    EXPECT_GT(a.Count(0.3f, 0.78f, SignRed), 6000) << pair;

    const Image b(paint);
    ASSERT_NE(b.px, nullptr) << paint;
    EXPECT_GT(b.Count(0.3f, 0.78f, SprayBlue), 6000) << paint;
    EXPECT_GT(b.Count(0.3f, 0.78f, SprayYellow), 1800) << paint;
}

}  // namespace
