// The hot-reload banner's texts: the object an error's JSON path points at, named beside it, and
// lines that break at spaces, or inside a JSON path after a dot, a slash or a colon or before a
// bracket, never inside a name.
#include "engine/app/error_banner.h"

#include <gtest/gtest.h>

#include "support/temp_content.h"

namespace engine {
namespace {

TEST(ErrorBanner, TheErrorsPlaceIsNamedByItsObjectComponentAndField) {
    testsupport::TempDir dir;
    // Neither prefab file is written to the folder, so the expected names come from this scene
    // alone. The second child has no "name" and is expected as "cash", the stem of its prefab
    // path; the second override's "object" extends the path to PaintGate1/BodySprayerL.
    dir.Write("scenes/level.json", R"({"name": "Level01", "objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "_levelLoadDelay": "soon"}]},
      {"name": "Track", "children": [
        {"prefab": "prefabs/gates/paint_gate.json", "name": "PaintGate1", "position": [0, 0, 1],
         "overrides": [{"type": "PaintGate", "_paintDuration": "slow"}, {"object": "BodySprayerL", "type": "ParticleSystem", "_main": 3}]},
        {"prefab": "prefabs/pickups/cash.json", "position": ["x", 0, 0]}]}]})");
    dir.Write("materials/red.mat.json", R"({"shader": "Lit", "_Color": "red"})");
    dir.Write("scenes/broken.json", R"({"name": "Broken", "objects": [)");
    const struct {
        const char* error;
        // Empty when no object can be named: index 7 in a scene with two root objects, a material,
        // a scene cut off inside its array, a file that does not exist, or a message with no path.
        const char* named;
    } cases[] = {
        {"scenes/level.json:$.objects[1].children[0].overrides[0]._paintDuration: expected a number, got a string",
         "Level01/Track/PaintGate1, PaintGate field _paintDuration"},
        {"scenes/level.json:$.objects[1].children[0].overrides[1]._main: expected an object",
         "Level01/Track/PaintGate1/BodySprayerL, ParticleSystem field _main"},
        {"scenes/level.json:$.objects[0].components[0]._levelLoadDelay: expected a number", "Level01/GameManager, GameManager field _levelLoadDelay"},
        {"scenes/level.json:$.objects[1].children[1].position[0]: expected a number", "Level01/Track/cash, field position"},
        {"scenes/level.json:$.objects[1].children[0]: unknown prefab", "Level01/Track/PaintGate1"},
        {"scenes/level.json:$.objects[7].name: out of the file", ""},
        {"materials/red.mat.json:$._Color: expected a colour", ""},
        {"scenes/broken.json:$: unexpected end of input", ""},
        {"scenes/missing.json:$.objects[0]: no such file", ""},
        {"a message without a place", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(NameErrorPlace(dir.Path(), c.error), c.named);
    }
    // The banner puts the name above the error.
    const std::vector<std::string> lines = BannerLines({cases[0].error}, dir.Path(), 46);
    // The name has 56 characters, over the limit of 46, so it wraps at the last space that fits,
    // after 41. The assert guards the indexed reads below.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Level01/Track/PaintGate1, PaintGate field");
    EXPECT_EQ(lines[1], "_paintDuration");
}

TEST(ErrorBanner, LinesBreakAtSpacesAndInsideAPathBetweenItsParts) {
    const struct {
        const char* text;
        size_t length;
        // A space at a break is dropped, but path characters stay. In the second case ".children"
        // ends at 43 and "[15]" would reach 47, past 46, so the bracket opens the next line. In
        // the third the break comes after the colon, at 21, although "$." would still fit in 24. A
        // word with no break point is cut at the limit: 15 letters become 6, 6 and 3.
        std::vector<std::string> lines;
    } cases[] = {
        {"expected a number, got a string", 12, {"expected a", "number, got", "a string"}},
        {"scenes/level_01.json:$.objects[12].children[15].overrides[0]._paintDuration", 46,
         {"scenes/level_01.json:$.objects[12].children", "[15].overrides[0]._paintDuration"}},
        {"scenes/level_01.json:$.objects[12].overrides", 24, {"scenes/level_01.json:", "$.objects[12].overrides"}},
        {"unbreakableword", 6, {"unbrea", "kablew", "ord"}},
        {"short", 46, {"short"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> lines = WrapLine(c.text, c.length);
        EXPECT_EQ(lines, c.lines);
        // Measures the real output, so a table row longer than its own limit cannot pass.
        for (const std::string& l : lines) EXPECT_LE(l.size(), c.length);
    }
}

}  // namespace
}  // namespace engine
