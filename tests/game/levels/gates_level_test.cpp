// Gates and pickups in the game's own levels, driven by the autoplay through the executable and
// read back from the trace: what each gate and pickup raises, that it is gone afterwards, that
// the price over the car and the score follow, and that no two gates act within the car's 0.3 s
// collider pause. A fixture level of bad gates takes the price below zero.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/helpers/currency_utils.h"
#include "game/levels/run_game.h"

using namespace levels_test;
using game::helpers::CurrencyUtils;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An asset's trace name: its file name without folder and extension.
std::string AssetName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.find('.'));
}

// What the level file authors on each gate and pickup of its "Track": the gate's event name and
// arguments as the trace writes them.
struct TrackItem {
    std::string name;   // object name under Track
    std::string event;  // "GoodPartsGate.OnGoodPartsGateEntry", ...
    json args;
};

json Override(const json& use, const std::string& type) {
    for (const json& o : use.value("overrides", json::array()))
        if (o["type"] == type && !o.contains("object")) return o;
    return json::object();
}

std::vector<TrackItem> ReadTrack(const json& scene) {
    std::vector<TrackItem> items;
    for (const json& o : scene["objects"]) {
        if (o.value("name", "") != "Track") continue;
        for (const json& c : o["children"]) {
            const std::string prefab = c["prefab"];
            TrackItem it{c["name"], "", json::array()};
            if (prefab.find("good_parts_gate") != std::string::npos || prefab.find("bad_parts_gate") != std::string::npos) {
                const bool good = prefab.find("good_") != std::string::npos;
                const json ov = Override(c, good ? "GoodPartsGate" : "BadPartsGate");
                const float price = ov["_partPrice"];
                it.event = good ? "GoodPartsGate.OnGoodPartsGateEntry" : "BadPartsGate.OnBadPartsGateEntry";
                it.args = {AssetName(ov["_partNameSo"]), AssetName(ov["_partVariantSo"]), good ? price : -price};
            } else if (prefab.find("decal_gate") != std::string::npos) {
                const json ov = Override(c, "DecalGate");
                it.event = "DecalGate.OnDecalGateEntry";
                it.args = {AssetName(ov["_decal"]), ov["_decalPosition"] == "Top" ? 1 : 0, ov["_decalPrice"], 4};
            } else if (prefab.find("paint_gate") != std::string::npos) {
                const json ov = Override(c, "PaintGate");
                it.event = "PaintGate.OnPaintGateEntry";
                it.args = {ov["_bodyColor"], ov["_partsColor"], 1};
            } else if (prefab.find("cash.json") != std::string::npos) {
                it.event = "Cash.OnCashCollection";
                it.args = {100};
            } else if (prefab.find("nitro.json") != std::string::npos) {
                it.event = "NOS.OnNOSCollection";
                it.args = {2, 70, 1.5};
            }
            items.push_back(it);
        }
    }
    return items;
}

bool IsGateEvent(const std::string& ev) {
    return ev == "GoodPartsGate.OnGoodPartsGateEntry" || ev == "BadPartsGate.OnBadPartsGateEntry" ||
           ev == "DecalGate.OnDecalGateEntry" || ev == "PaintGate.OnPaintGateEntry";
}
bool ChangesPrice(const std::string& ev) { return IsGateEvent(ev) && ev != "PaintGate.OnPaintGateEntry"; }

// What a level run showed of its gates and pickups.
struct Seen {
    std::map<std::string, int> events;  // by event name
};

// Checks one autoplayed level run against its track; `startingPrice` is the car's.
void CheckRun(const GameRun& r, const std::string& sceneName, const std::vector<TrackItem>& track, float startingPrice,
              Seen& seen) {
    const std::string priceLabel = sceneName + "/PlayerCar/Steering/PriceLabel";
    const std::string scorePanel = "Overlay/Canvas/ScorePanel";
    // Each authored gate's event arguments, to tell which gate raised an event.
    std::map<std::string, int> raised;  // gate name -> times
    float price = startingPrice, score = 0;
    int64_t lastGateFrame = -1000;
    bool sawStartingPrice = false;
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const json& l = r.lines[i];
        if (l.contains("text") && l["text"] == priceLabel && !sawStartingPrice) {
            EXPECT_EQ(l["value"], CurrencyUtils::ConvertPriceToString(startingPrice)) << "the starting price";
            sawStartingPrice = true;
        }
        if (!l.contains("ev")) continue;
        const std::string ev = l["ev"];
        const int64_t f = l["f"];
        bool known = false;
        for (const TrackItem& it : track) {
            if (it.event != ev || it.args != l["args"]) continue;
            known = true;
        }
        if (IsGateEvent(ev) || ev == "Cash.OnCashCollection" || ev == "NOS.OnNOSCollection") {
            EXPECT_TRUE(known) << "an event with the arguments of an authored gate or pickup: " << l.dump();
            ++seen.events[ev];
        }
        if (IsGateEvent(ev)) {
            EXPECT_GE(f - lastGateFrame, 18) << "no two gates act within 0.3 s: " << l.dump();
            lastGateFrame = f;
        }
        if (ChangesPrice(ev)) {
            price += l["args"][2].get<float>();  // the signed price change, third on both kinds
            // The price label is rewritten in the same frame.
            size_t j = i + 1;
            while (j < r.lines.size() && !(r.lines[j].contains("text") && r.lines[j]["text"] == priceLabel)) ++j;
            ASSERT_LT(j, r.lines.size()) << "the price label follows " << l.dump();
            EXPECT_EQ(r.lines[j]["f"], f);
            EXPECT_EQ(r.lines[j]["value"], CurrencyUtils::ConvertPriceToString(price)) << l.dump();
        }
        if (ev == "Cash.OnCashCollection") {
            score += l["args"][0].get<float>();
            size_t j = i + 1;
            while (j < r.lines.size() && !(r.lines[j].contains("text") && r.lines[j]["text"] == scorePanel)) ++j;
            ASSERT_LT(j, r.lines.size()) << "the score panel follows " << l.dump();
            EXPECT_EQ(r.lines[j]["f"], f);
            EXPECT_EQ(r.lines[j]["value"], CurrencyUtils::ConvertPriceToString(score));
        }
    }
    EXPECT_TRUE(sawStartingPrice);
}

// The watched track objects' last frame in the trace, by object path.
std::map<std::string, int64_t> LastWatched(const GameRun& r) {
    std::map<std::string, int64_t> last;
    for (const json& l : r.lines)
        if (l.contains("watch")) last[l["watch"]] = l["f"];
    return last;
}

// For each parts and decal gate that acted: its object is gone from the frame after its event
// on. Paint gates stay to the end of the run.
void CheckGatesGone(const GameRun& r, const std::string& sceneName, const std::vector<TrackItem>& track) {
    const auto last = LastWatched(r);
    const int64_t end = r.lines.back()["f"];
    for (const TrackItem& it : track) {
        if (it.event == "PaintGate.OnPaintGateEntry") {
            auto w = last.find(sceneName + "/Track/" + it.name);
            ASSERT_NE(w, last.end());
            EXPECT_EQ(w->second, end) << it.name << ": a paint gate stays after the car has passed";
        }
        if (!ChangesPrice(it.event)) continue;
        const std::string path = sceneName + "/Track/" + it.name;
        int64_t eventFrame = -1;
        int times = 0;
        for (const json& l : r.lines)
            if (l.contains("ev") && l["ev"] == it.event && l["args"] == it.args) {
                eventFrame = l["f"];
                ++times;
            }
        auto w = last.find(path);
        ASSERT_NE(w, last.end()) << path << " is watched";
        if (eventFrame < 0) continue;  // not driven through (a bad gate the autoplay avoided)
        EXPECT_EQ(times, 1) << path << " acts once";
        EXPECT_LE(w->second, eventFrame) << path << " is gone after its event";
    }
}

std::string WatchArgs(const std::string& sceneName, const std::vector<TrackItem>& track) {
    std::string args;
    for (const TrackItem& it : track)
        if (IsGateEvent(it.event)) args += " --watch " + sceneName + "/Track/" + it.name;
    return args;
}

TEST(GatesLevelTest, AutoplayMeetsEveryGateKindAndPickupAndThePriceAndScoreFollow) {
    struct Case {
        int level;
        const char* file;
        const char* scene;
    };
    Seen seen;
    // Every level that drives on a road (the joystick level, build index 11, has none).
    std::vector<Case> cases;
    static const std::string names[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
    std::vector<std::string> files, scenes;
    for (int i = 0; i < 12; ++i) {
        files.push_back("scenes/level_" + names[i] + ".json");
        scenes.push_back("Level" + names[i]);
    }
    for (int i = 0; i < 12; ++i)
        if (i + 4 != 11) cases.push_back(Case{i + 4, files[size_t(i)].c_str(), scenes[size_t(i)].c_str()});
    for (const Case c : cases) {
        SCOPED_TRACE(c.scene);
        const json scene = json::parse(ReadFile(std::string(TUNERUN_CONTENT_DIR) + "/" + c.file));
        const std::vector<TrackItem> track = ReadTrack(scene);
        ASSERT_FALSE(track.empty());
        testsupport::TempDir data;
        const GameRun r = RunGame(data, "--level " + std::to_string(c.level) + " --autoplay --until GameManager.OnLevelComplete" +
                                            WatchArgs(c.scene, track));
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_LT(r.Find("ev", "GameManager.OnLevelComplete"), r.lines.size());
        CheckRun(r, c.scene, track, 500, seen);
        CheckGatesGone(r, c.scene, track);
        // The autoplay takes every good parts gate and every decal gate of the level.
        for (const TrackItem& it : track)
            if (it.event == "GoodPartsGate.OnGoodPartsGateEntry" || it.event == "DecalGate.OnDecalGateEntry") {
                bool hit = false;
                for (const json& l : r.lines) hit = hit || (l.contains("ev") && l["ev"] == it.event && l["args"] == it.args);
                EXPECT_TRUE(hit) << it.name << " is driven through";
            }
    }
    EXPECT_GT(seen.events["GoodPartsGate.OnGoodPartsGateEntry"], 0);
    EXPECT_GT(seen.events["DecalGate.OnDecalGateEntry"], 0);
    EXPECT_GT(seen.events["PaintGate.OnPaintGateEntry"], 0) << "the car's paint answers the paint gates";
    EXPECT_GT(seen.events["Cash.OnCashCollection"], 30);
    EXPECT_GT(seen.events["NOS.OnNOSCollection"], 1);
    EXPECT_EQ(seen.events["BadPartsGate.OnBadPartsGateEntry"], 0) << "the autoplay keeps clear of bad gates";
}

// Level 1 with its track replaced by three rows of bad gates across the whole road, side by side:
// the car cannot avoid them, only one gate of each row acts, the other folds away, and the price
// falls below zero.
TEST(GatesLevelTest, BadGatesSideBySideActOnceARowAndTakeThePriceBelowZero) {
    testsupport::TempDir data;
    std::string out;
    ASSERT_EQ(testsupport::RunCommand("cp -r " + Quoted(TUNERUN_CONTENT_DIR) + " " + Quoted(data.Path() + "/content"), &out), 0);
    json scene = json::parse(ReadFile(std::string(TUNERUN_CONTENT_DIR) + "/scenes/level_01.json"));
    json rows = json::array();
    // The road runs straight along +Z for its first 40 m.
    const float zs[] = {16, 24, 32};
    int n = 0;
    for (float z : zs)
        for (float x : {-2.5f, 2.5f}) {
            ++n;
            rows.push_back({{"prefab", "prefabs/gates/bad_parts_gate.json"},
                            {"name", "BadPartsGate" + std::to_string(n)},
                            {"position", {x, 0, z}},
                            {"overrides",
                             {{{"type", "BadPartsGate"},
                               {"_partNameSo", "data/car_parts/roof.json"},
                               {"_partVariantSo", "data/car_parts/roof_box.json"},
                               {"_partPrice", 400}}}}});
        }
    for (json& o : scene["objects"])
        if (o.value("name", "") == "Track") o["children"] = rows;
    data.Write("content/scenes/level_01.json", scene.dump());

    const std::string cmd = Quoted(TUNERUN_EXE) + " --headless --content " + Quoted(data.Path() + "/content") + " --data-dir " +
                            Quoted(data.Path() + "/data") + " --trace - --level 4 --autoplay --seconds 8" +
                            " 2>/dev/null";
    std::string trace;
    std::string watches;
    for (int i = 1; i <= n; ++i) watches += " --watch Level01/Track/BadPartsGate" + std::to_string(i);
    ASSERT_EQ(testsupport::RunCommand(cmd + watches, &trace), 0);
    GameRun r;
    r.lines = testsupport::ParseJsonLines(trace);

    std::vector<json> events, labels;
    for (const json& l : r.lines) {
        if (l.contains("ev") && IsGateEvent(l["ev"])) events.push_back(l);
        if (l.contains("text") && l["text"] == "Level01/PlayerCar/Steering/PriceLabel") labels.push_back(l["value"]);
        if (l.contains("text") && std::string(l["text"]).find("/Track/") != std::string::npos) {
            EXPECT_EQ(l["value"], "-$400") << "a bad gate's label: the negated price, no sign of its own";
        }
    }
    ASSERT_EQ(events.size(), 3u) << "one gate of each side-by-side row acts";
    for (const json& e : events) {
        EXPECT_EQ(e["ev"], "BadPartsGate.OnBadPartsGateEntry");
        EXPECT_EQ(e["args"], json::array({"roof", "roof_box", -400}));
    }
    EXPECT_EQ(labels, (std::vector<json>{"$500", "$100", "-$300", "-$700"}));
    // Of each row, the gate that acted is gone at once, and its neighbour, passed by, folds away
    // over the next quarter of a second.
    const auto last = LastWatched(r);
    for (int i = 1; i <= n; ++i) {
        auto w = last.find("Level01/Track/BadPartsGate" + std::to_string(i));
        ASSERT_NE(w, last.end());
        const int64_t acted = events[size_t((i - 1) / 2)]["f"];
        // (A gate left standing would be watched to the end of the 8 s run, frame 480.)
        EXPECT_LE(w->second, acted + 16) << "BadPartsGate" << i;
    }
}

}  // namespace
