// Pictures of the first level drawn offscreen: the start screen over the waiting car, and the
// car driving on its road. Written under the build folder (tunerun-screenshots/) to look at;
// checked here for pixels that only a right picture has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/levels/png_image.h"
#include "game/levels/run_game.h"

namespace {

struct Image : levels_test::PngImage {
    using PngImage::PngImage;
    // x, y as fractions from the bottom-left, like the input scripts.
    const unsigned char* At(float fx, float fy) const {
        return Px(int(fx * float(w - 1)), int((1.0f - fy) * float(h - 1)));
    }
    // How many pixels of the box [x0, x1] x [y0, y1] (fractions) satisfy `test`.
    template <class F>
    int Count(float x0, float y0, float x1, float y1, F test) const {
        int n = 0;
        for (float y = y0; y <= y1; y += 1.0f / float(h))
            for (float x = x0; x <= x1; x += 1.0f / float(w)) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

bool Grey(const unsigned char* p) {
    const int r = p[0], g = p[1], b = p[2];
    return std::abs(r - g) < 16 && std::abs(g - b) < 24 && r > 30 && r < 150;
}
bool Red(const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }
bool Orange(const unsigned char* p) { return p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 80; }
bool White(const unsigned char* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; }
// The grass, also under the start screen's dimming.
bool Green(const unsigned char* p) { return p[1] > p[0] + 25 && p[1] > p[2] + 15; }

TEST(ScreenshotTest, StartScreenAndTheCarOnItsRoad) {
    const std::filesystem::path dir = std::filesystem::path(TUNERUN_EXE).parent_path() / "tunerun-screenshots";
    std::filesystem::create_directories(dir);
    const std::string start = (dir / "level_start.png").string(), driving = (dir / "level_driving.png").string();
    std::filesystem::remove(start);
    std::filesystem::remove(driving);

    testsupport::TempDir data;
    data.Write("input.json", R"([{"t": 1.0, "tap": [0.5, 0.5]}])");
    const levels_test::GameRun r =
        levels_test::RunGame(data, "--level 4 --seconds 6.1 --input " + levels_test::Quoted(data.Path() + "/input.json") +
                                       " --screenshot 0.5:" + levels_test::Quoted(start) + " --screenshot 6:" +
                                       levels_test::Quoted(driving));
    ASSERT_EQ(r.exitCode, 0);

    const Image a(start);
    ASSERT_NE(a.px, nullptr) << start;
    EXPECT_EQ(a.w, 720);
    EXPECT_EQ(a.h, 1280);
    // The orange "TAP TO PLAY" button near the bottom, with its white letters, under the
    // waiting red car.
    EXPECT_TRUE(Orange(a.At(0.2f, 0.1f)));
    EXPECT_GT(a.Count(0.2f, 0.1f, 0.8f, 0.16f, White), 500);
    EXPECT_GT(a.Count(0.35f, 0.3f, 0.65f, 0.42f, Red), 1000);

    const Image b(driving);
    ASSERT_NE(b.px, nullptr) << driving;
    // Asphalt under and behind the car, and the car in the middle of the picture.
    EXPECT_GT(b.Count(0.2f, 0.05f, 0.4f, 0.2f, Grey), 0.9 * (0.2 * 720) * (0.15 * 1280));
    EXPECT_GT(b.Count(0.35f, 0.3f, 0.65f, 0.45f, Red), 2000);
}

struct LevelDrive {
    int level;
    double seconds;  // when the car reaches the end of the road, started by autoplay at 0.55 s
};

class LevelDriveScreenshotTest : public ::testing::TestWithParam<LevelDrive> {};

// A copy of the game's content whose levels keep their road, ground and scenery but lose the
// gates and pickups along the road ("Track"): green gates and cash bursts are not grass.
std::string ContentWithoutTrack(const testsupport::TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(dir.Path()) / "content";
    fs::copy(TUNERUN_CONTENT_DIR, copy, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(copy / "scenes")) {
        std::ifstream in(entry.path());
        levels_test::json scene = levels_test::json::parse(in);
        if (!scene.contains("objects")) continue;
        auto& objects = scene["objects"];
        for (auto it = objects.begin(); it != objects.end();)
            it = (it->value("name", "") == "Track") ? objects.erase(it) : it + 1;
        std::ofstream(entry.path()) << scene.dump();
    }
    return copy.string();
}

// All along each level the asphalt under and just behind the car is on the screen: the road
// never sinks under the grass, and no green seam crosses it where it meets the start apron.
// Small pictures at 30 frames per second, every second of the drive.
TEST_P(LevelDriveScreenshotTest, TheCarDrivesOnAsphaltAllTheWay) {
    const LevelDrive d = GetParam();
    testsupport::TempDir data;
    std::string args = "--level " + std::to_string(d.level) + " --autoplay --size 360x640 --dt 0.0333333333333";
    std::vector<std::pair<double, std::string>> shots;
    shots.push_back({0.3, data.Path() + "/waiting.png"});
    for (double t = 1.0; t < d.seconds; t += 1.0) shots.push_back({t, data.Path() + "/at" + std::to_string(int(t * 10)) + ".png"});
    for (const auto& [t, file] : shots) args += " --screenshot " + std::to_string(t) + ":" + levels_test::Quoted(file);
    const levels_test::GameRun r =
        levels_test::RunGame(data, args + " --seconds " + std::to_string(d.seconds), ContentWithoutTrack(data));
    ASSERT_EQ(r.exitCode, 0);
    for (const auto& [t, file] : shots) {
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        const Image img(file);
        ASSERT_NE(img.px, nullptr) << file;
        EXPECT_EQ(img.Count(0.25f, 0.12f, 0.75f, 0.3f, Green), 0) << "grass under the car in " << file;
        // The start line, where the road meets the apron, below the waiting car.
        if (t < 1) {
            EXPECT_EQ(img.Count(0.0f, 0.25f, 1.0f, 0.36f, Green), 0) << "a seam at the start line in " << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelDriveScreenshotTest,
                         ::testing::Values(LevelDrive{4, 26.5}, LevelDrive{5, 33.5}, LevelDrive{6, 36.5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
