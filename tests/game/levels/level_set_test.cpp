// The build's set of levels as a whole: every finale comes back at least twice, and no two
// levels share a palette (the sun's light, the fog and the sky of each level's Light).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "game/levels/run_game.h"

using levels_test::json;

namespace {

json ReadContent(const std::string& file) {
    std::ifstream in(std::string(TUNERUN_CONTENT_DIR) + "/" + file);
    return json::parse(in);
}

// How a level ends, from its finale prefab and what its car carries for it.
std::string FinaleOf(const json& scene) {
    std::string prefab, car;
    for (const json& o : scene["objects"]) {
        const std::string p = o.value("prefab", "");
        if (p.rfind("prefabs/finales/", 0) == 0) prefab = p;
        if (p == "prefabs/player_car.json")
            for (const json& c : o.value("components", json::array())) car += c["type"].get<std::string>() + " ";
    }
    if (prefab == "prefabs/finales/garage.json") return "garage";
    if (prefab == "prefabs/finales/drift_lot.json") return car.find("JoystickController") != std::string::npos ? "joystick" : "drift";
    if (prefab == "prefabs/finales/drag_strip.json") return car.find("CarGear") != std::string::npos ? "gear race" : "tap race";
    return "none";
}

TEST(LevelSetTest, EveryFinaleComesBackAndEveryLevelHasItsOwnPalette) {
    const json build = ReadContent("build.json");
    ASSERT_EQ(build.size(), 16u) << "four fixed scenes and twelve levels";
    std::map<std::string, int> finales;
    std::set<std::string> palettes;
    for (size_t i = 4; i < build.size(); ++i) {
        const std::string file = build[i];
        SCOPED_TRACE(file);
        const json scene = ReadContent(file);
        const std::string finale = FinaleOf(scene);
        EXPECT_NE(finale, "none");
        ++finales[finale];
        json light;
        for (const json& o : scene["objects"])
            for (const json& c : o.value("components", json::array()))
                if (c["type"] == "Light") light = c;
        ASSERT_TRUE(light.contains("_skyColor") && light.contains("_fogColor")) << "the level sets its sky and fog";
        const std::string palette = light["_color"].dump() + light["_fogColor"].dump() + light["_skyColor"].dump();
        EXPECT_TRUE(palettes.insert(palette).second) << "a palette of its own: " << palette;
    }
    EXPECT_EQ(FinaleOf(ReadContent(build[4])), "garage") << "the first level ends in the plain garage";
    for (const char* kind : {"garage", "drift", "gear race", "tap race"}) EXPECT_GE(finales[kind], 2) << kind;
    EXPECT_EQ(finales["joystick"], 1);
}

}  // namespace
