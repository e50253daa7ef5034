// The part of a window the game is played in: the whole window for portrait shapes up to 3:4,
// a centred 3:4 area of the full height for wider ones (the bars take the rest).
#include <gtest/gtest.h>

#include "engine/app/game_area.h"

TEST(GameArea, TheWholeWindowUpTo3By4AndACentred3By4AreaBeyond) {
    const struct {
        int w, h;
        engine::GameArea area;
    } cases[] = {
        {720, 1280, {0, 0, 720, 1280}},    {540, 1260, {0, 0, 540, 1260}},   {960, 1280, {0, 0, 960, 1280}},
        {1280, 720, {370, 0, 540, 720}},   {1920, 1080, {555, 0, 810, 1080}}, {1000, 1000, {125, 0, 750, 1000}},
        {961, 1280, {0, 0, 960, 1280}},    {300, 2000, {0, 0, 300, 2000}},   {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const engine::GameArea a = engine::FitGameArea(c.w, c.h);
        EXPECT_EQ(a, c.area) << c.w << "x" << c.h << " gave " << a.x << "," << a.y << " " << a.width << "x" << a.height;
    }
}
