// scripts/check-layers: passes on this tree, and fails, naming the file and line, on a small
// tree with an include against the engine's or the game's layer order, a cycle inside one layer,
// an include of game/ from engine/ or tools/.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_content.h"

using testsupport::Quoted;
using testsupport::TempDir;

namespace {

// Gives back the script's exit status. Its error output is merged into `out`, so a test can search
// one string for any message, and both paths are quoted because they pass through a shell.
int CheckLayers(const std::string& root, std::string* out) {
    return testsupport::RunCommand(Quoted(std::string(TUNERUN_SOURCE_DIR) + "/scripts/check-layers") + " " +
                                       Quoted(root) + " 2>&1",
                                   out);
}

}  // namespace

TEST(CheckLayersTest, ThisTreeIncludesOneWay) {
    std::string out;
    // Printing `out` on failure shows which include broke the order.
    EXPECT_EQ(CheckLayers(TUNERUN_SOURCE_DIR, &out), 0) << out;
    // Status 0 alone would also come from a run that looked at nothing, so the graph's heading
    // must be in the output too.
    EXPECT_NE(out.find("engine include graph"), std::string::npos) << out;
}

TEST(CheckLayersTest, WrongWayIncludesFailWithTheirPlace) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"against the order", "engine/object/thing.cpp", "#include \"engine/runtime/runtime.h\"\n",
         "engine/object/thing.cpp:1: object (layer 2) includes runtime (layer 4)"},
        {"a cycle in one layer", "engine/trace/trace.h", "#include \"engine/event/event.h\"\n", "cycle: "},
        {"the game", "engine/core/bad.h", "\n#include \"game/car/car.h\"\n", "engine/core/bad.h:2: engine/ includes game/"},
        {"an unplaced folder", "engine/newthing/a.h", "#include \"engine/core/math.h\"\n",
         "engine/newthing: a folder the layer order"},
        {"the game against its order", "game/gates/gate.h", "#include \"game/car/car_price.h\"\n",
         "game/gates/gate.h:1: gates (layer 1) includes car (layer 5)"},
        {"tools into the game", "tools/helpers/pool.h", "#include \"game/gates/gate.h\"\n",
         "tools/helpers/pool.h:1: tools/ includes game/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so that one case's wrong include cannot fail the next.
        TempDir root;
        root.Write("engine/core/math.h", "#pragma once\n");
        root.Write("engine/object/game_object.h", "#include \"engine/core/math.h\"\n");
        root.Write("engine/runtime/runtime.h", "#include \"engine/object/game_object.h\"\n");
        // One half of the cycle case: event.h includes trace.h, and that case rewrites trace.h to
        // include event.h.
        root.Write("engine/event/event.h", "#include \"engine/trace/trace.h\"\n");
        root.Write("engine/trace/trace.h", "#include \"engine/core/math.h\"\n");
        root.Write("game/gates/gate.h", "#include \"engine/core/math.h\"\n");
        // Allowed directions: car (layer 5) includes gates (layer 1), and game/ includes tools/.
        // pool.h exists only in the last case, and the tree must pass without it.
        root.Write("game/car/car_price.h", "#include \"game/gates/gate.h\"\n#include \"tools/helpers/pool.h\"\n");
        std::string out;
        ASSERT_EQ(CheckLayers(root.Path(), &out), 0) << out;  // the tree before the wrong include
        root.Write(c.file, c.text);
        EXPECT_EQ(CheckLayers(root.Path(), &out), 1) << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}
