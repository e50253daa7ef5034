// Which builds are the shipped game: the web bundle and the desktop build scripts/play makes
// write nothing from the game's logging; the builds the tests run on (default, fuzz) and the
// debug build keep their log lines, which the tests read in traces.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& rel) {
    std::ifstream in(std::string(TUNERUN_SOURCE_DIR) + "/" + rel);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Ships(const nlohmann::json& presets, const std::string& name) {
    for (const auto& p : presets["configurePresets"]) {
        if (p.value("name", "") != name) continue;
        const auto& vars = p.value("cacheVariables", nlohmann::json::object());
        return vars.contains("TUNERUN_SHIPPING") && vars["TUNERUN_SHIPPING"] == "ON";
    }
    ADD_FAILURE() << "no configure preset " << name;
    return false;
}

}  // namespace

TEST(ShippingPresets, TheBundleAndThePlayedBuildShipTheBuildsUnderTestLog) {
    const auto presets = nlohmann::json::parse(Read("CMakePresets.json"), nullptr, false);
    ASSERT_FALSE(presets.is_discarded()) << "CMakePresets.json does not parse";
    const struct {
        const char* preset;
        bool ships;
    } cases[] = {{"play", true}, {"web", true}, {"default", false}, {"fuzz", false}, {"debug", false}};
    for (const auto& c : cases) EXPECT_EQ(Ships(presets, c.preset), c.ships) << c.preset;
    // scripts/play builds and runs the shipped preset's tree.
    const std::string play = Read("scripts/play");
    EXPECT_NE(play.find("build_preset play tunerun"), std::string::npos);
    EXPECT_NE(play.find("exec \"$ROOT/build/play/tunerun\""), std::string::npos);
}
