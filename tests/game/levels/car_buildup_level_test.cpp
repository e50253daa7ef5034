// The car's build-up in the game's own levels, read from the trace of autoplayed runs: a parts gate
// switches the slot's old part off and the new one on and puts a word of the right list over the
// car in the same frame, the car bounces, a paint gate shows no word, and no gate of any level
// offers a part the car does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/levels/run_game.h"

namespace {

using levels_test::GameRun;
using levels_test::json;

const std::set<std::string> kPositive = {"AWESOME!", "COOL!", "NICE!", "SWEET!", "WOW!", "STYLISH!", "GREAT!", "PERFECT!"};
const std::set<std::string> kNegative = {"OUCH!", "OOPS!", "YIKES!", "UGH!", "MEH!", "NOPE!"};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The lines of frame `f`, in trace order.
std::vector<json> FrameLines(const GameRun& run, int64_t f) {
    std::vector<json> out;
    for (const json& l : run.lines)
        if (l["f"] == f) out.push_back(l);
    return out;
}

// "active SpoilerWing true", "text FeedbackLabel NICE!", ... for the car's lines of one frame.
std::vector<std::string> CarChanges(const std::vector<json>& frame) {
    std::vector<std::string> out;
    for (const json& l : frame) {
        if (l.contains("watch")) continue;
        const std::string path = l.contains("active") ? l["active"] : l.contains("text") ? l["text"] : "";
        if (path.find("/PlayerCar/") == std::string::npos) continue;
        const std::string name = path.substr(path.rfind('/') + 1);
        if (l.contains("active")) out.push_back("active " + name + (l["value"].get<bool>() ? " on" : " off"));
        else if (name == "FeedbackLabel") out.push_back("word");
    }
    return out;
}

// The name of the car's object for a variant, from the car's CarPartSwap records.
std::string PartObjectOf(const std::string& variant) {
    std::ifstream in(std::string(TUNERUN_CONTENT_DIR) + "/prefabs/player_car.json");
    const json car = json::parse(in);
    std::string found;
    std::function<void(const json&)> walk = [&](const json& j) {
        if (j.is_object()) {
            if (j.contains("partVariantSo") && j["partVariantSo"] == "data/car_parts/" + variant + ".json") {
                const std::string path = j["partObj"];
                found = path.substr(path.rfind('/') + 1);
            }
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const json& v : j) walk(v);
        }
    };
    walk(car);
    return found;
}

std::string WordOf(const std::vector<json>& frame) {
    for (const json& l : frame)
        if (l.contains("text") && EndsWith(l["text"].get<std::string>(), "/PlayerCar/Steering/FeedbackLabel")) return l["value"];
    return "";
}

TEST(CarBuildupLevel, GatesOfTheFirstLevelSwapPartsShowWordsAndBounceTheCar) {
    testsupport::TempDir data;
    const GameRun run =
        levels_test::RunGame(data, "--level 4 --autoplay --watch Build --until GameManager.OnLevelComplete --seconds 60");
    ASSERT_EQ(run.exitCode, 0);
    int parts = 0, paints = 0, decals = 0;
    for (const json& l : run.lines) {
        if (!l.contains("ev")) continue;
        const std::string ev = l["ev"];
        const int64_t f = l["f"];
        const std::vector<json> frame = FrameLines(run, f);
        SCOPED_TRACE(l.dump());
        if (ev == "GoodPartsGate.OnGoodPartsGateEntry" || ev == "BadPartsGate.OnBadPartsGateEntry") {
            ++parts;
            const std::string variant = l["args"][1];
            const std::string object = PartObjectOf(variant);
            ASSERT_NE(object, "") << variant << " is one of the car's records";
            const std::vector<std::string> changes = CarChanges(frame);
            const auto on = std::find(changes.begin(), changes.end(), "active " + object + " on");
            ASSERT_NE(on, changes.end()) << ::testing::PrintToString(changes);
            // Whatever went off in the slot went off before the new part came on.
            for (auto it = on + 1; it != changes.end(); ++it) EXPECT_EQ(it->find(" off"), std::string::npos) << *it;
            const std::string word = WordOf(frame);
            EXPECT_TRUE((ev[0] == 'G' ? kPositive : kNegative).count(word)) << word;
            // The bounce: Build is 1.2 times its size 0.1 s later, and back 0.1 s after that.
            for (const auto& [after, scale] : {std::pair{6, 1.2}, std::pair{12, 1.0}})
                for (const json& w : FrameLines(run, f + after))
                    if (w.contains("watch")) {
                        EXPECT_NEAR(w["scale"][1].get<double>(), scale, 1e-4) << after << " frames on";
                    }
        } else if (ev == "PaintGate.OnPaintGateEntry") {
            ++paints;
            EXPECT_EQ(WordOf(frame), "") << "no word for paint";
            for (const json& w : FrameLines(run, f + 6))
                if (w.contains("watch")) {
                    EXPECT_EQ(w["scale"][1].get<double>(), 1.0) << "no bounce for paint";
                }
        } else if (ev == "DecalGate.OnDecalGateEntry") {
            ++decals;
            EXPECT_TRUE(kPositive.count(WordOf(frame))) << WordOf(frame);
        }
    }
    EXPECT_GE(parts, 2);
    EXPECT_GE(paints, 1);
    EXPECT_GE(decals, 1);
}

TEST(CarBuildupLevel, NoGateOfAnyLevelOffersAPartTheCarLacks) {
    for (int level = 4; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        testsupport::TempDir data;
        const GameRun run = levels_test::RunGame(
            data, "--level " + std::to_string(level) + " --autoplay --until GameManager.OnLevelComplete --seconds 90");
        ASSERT_EQ(run.exitCode, 0);
        int gates = 0;
        for (const json& l : run.lines) {
            if (l.contains("ev") && EndsWith(l["ev"].get<std::string>(), "PartsGateEntry")) ++gates;
            if (l.contains("log")) {
                EXPECT_EQ(l["msg"].get<std::string>().find("CarPartSwap"), std::string::npos) << l["msg"];
            }
        }
        EXPECT_GE(gates, 1) << "the autoplayed car meets parts gates";
    }
}

}  // namespace
