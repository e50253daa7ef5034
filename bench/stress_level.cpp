// How the frame's cost grows with the size of a level: a stress level made here from the busiest
// level (the third), with a road ten times as long (about 4.4 km, winding) and 100, 1,000 or
// 10,000 gates and pickups along it (the argument): cash in three lanes, a good and a bad parts
// gate side by side every tenth place, a paint gate and a nitro now and then. The scene file is
// written to a throwaway content folder beside links to the game's own content, so nothing big
// is committed. The car drives it steered by the autoplay; the frames measured are driving
// frames in the middle of the road (the trigger broad phase, the path queries, the update lists,
// the price and score texts and the cash bursts all run). Counters: the scene's load time, the
// peak resident set of the process (run one size per process for it to be that size's:
// --benchmark_filter='StressLevel/objects:1000$'), allocations per frame, cash and gates met.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/path/bezier_path.h"
#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "game/autoplay/steering.h"
#include "game/controllers/path_follow_controller.h"
#include "game/gates/good_parts_gate.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "support/count_allocations.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kStressSceneIndex = 6;  // the stress level takes the third level's place

int g_cash = 0, g_gates = 0;
void CountCash(float) { ++g_cash; }
void CountGate(const game::CarPartNameSO*, const game::CarPartVariantSO*, float) { ++g_gates; }

// Writes the content folder: a copy of the game's, with a build list whose third level is the
// stress level, and the stress level itself. Returns the folder.
fs::path WriteStressContent(int objects) {
    const fs::path source = fs::path(TUNERUN_SOURCE_DIR) / "content";
    const fs::path dir = fs::temp_directory_path() / ("tunerun-stress-" + std::to_string(getpid()) + "-" + std::to_string(objects));
    fs::remove_all(dir);
    fs::copy(source, dir, fs::copy_options::recursive);

    json build = json::parse(std::ifstream(source / "build.json"));
    build[kStressSceneIndex] = "scenes/stress_level.json";
    std::ofstream(dir / "build.json") << build.dump();

    json scene = json::parse(std::ifstream(source / "scenes" / "level_03.json"));
    // A winding road of 176 stretches of 25 m.
    std::vector<engine::Vec3> points;
    for (int i = 0; i <= 176; ++i)
        points.push_back({40.0f * std::sin(0.15f * float(i)), 0.0f, 25.0f * float(i)});
    const engine::BezierPath road(engine::BezierPath::SmoothThrough(points));
    json jsonPoints = json::array();
    for (const auto& p : points) jsonPoints.push_back({p.x, p.y, p.z});

    json objectsOut = json::array();
    for (json& o : scene["objects"]) {
        const std::string name = o.value("name", "");
        if (name == "DragStrip") continue;  // no finale: the road goes on
        if (name == "Road") o["components"][0]["_points"] = jsonPoints;
        if (name == "Ground") {
            o["position"] = {0.0, -0.05, 2200.0};
            o["components"][1]["_size"] = {240, 4500};
            o["components"][1]["_cellSize"] = 9;
        }
        if (name == "Track") {
            json gates = json::array();
            const json& templ = o["children"];
            json cash, good, bad, paint, nitro;
            for (const json& c : templ) {
                const std::string prefab = c.value("prefab", "");
                if (cash.is_null() && prefab == "prefabs/pickups/cash.json") cash = c;
                if (good.is_null() && prefab == "prefabs/gates/good_parts_gate.json") good = c;
                if (bad.is_null() && prefab == "prefabs/gates/bad_parts_gate.json") bad = c;
                if (paint.is_null() && prefab == "prefabs/gates/paint_gate.json") paint = c;
                if (nitro.is_null() && prefab == "prefabs/pickups/nitro.json") nitro = c;
            }
            const float first = 40.0f, last = road.Length() - 40.0f;
            int made = 0;
            for (int k = 0; made < objects; ++k) {
                const float d = first + (last - first) * float(k) / float(std::max(1, objects - 1));
                const engine::BezierPath::Pose pose = road.PoseAtDistance(d);
                const engine::Vec3 t = road.TangentAtDistance(d);
                const engine::Vec3 right = glm::normalize(engine::Vec3(t.z, 0, -t.x));
                const float yaw = std::atan2(t.x, t.z) * 57.29578f;
                auto place = [&](json o2, float lateral, const std::string& name2) {
                    const engine::Vec3 p = pose.position + right * lateral;
                    o2["name"] = name2 + std::to_string(made++);
                    o2["position"] = {p.x, p.y, p.z};
                    o2["rotation"] = {0, yaw, 0};
                    gates.push_back(o2);
                };
                if (k % 10 == 5 && made + 2 <= objects) {
                    place(good, -2.3f, "Good");
                    place(bad, 2.3f, "Bad");
                } else if (k % 50 == 20) {
                    place(paint, 0, "Paint");
                } else if (k % 50 == 45) {
                    place(nitro, 0, "Nitro");
                } else {
                    place(cash, float(k % 3 - 1) * 3.0f, "Cash");
                }
            }
            o["children"] = gates;
        }
        objectsOut.push_back(o);
    }
    scene["objects"] = objectsOut;
    scene["name"] = "StressLevel";
    std::ofstream(dir / "scenes" / "stress_level.json") << scene.dump();
    return dir;
}

void BM_StressLevel(benchmark::State& state) {
    const int objects = int(state.range(0));
    const fs::path dir = WriteStressContent(objects);
    engine::RuntimeConfig cfg;
    cfg.contentDir = dir.string();
    engine::Runtime rt(cfg);
    engine::TraceSink* trace = engine::TraceSink::Current();
    engine::TraceSink::SetCurrent(nullptr);
    std::vector<std::string> errors;
    const auto t0 = std::chrono::steady_clock::now();
    const bool loaded = rt.LoadBuildList(&errors) && rt.LoadSceneNow(kStressSceneIndex, engine::LoadMode::Single, &errors);
    const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!loaded) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        fs::remove_all(dir);
        return;
    }
    constexpr float kDt = 1.0f / 60.0f;
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    game::autoplay::Steering steering;
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();
    // Drive a minute in: the pools have grown, the car is among the objects.
    for (int i = 0; i < 3600; ++i) {
        steering.Step(rt, 0);
        rt.Frame(kDt);
    }
    g_cash = g_gates = 0;
    game::Cash::OnCashCollection.Subscribe(&CountCash);
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Subscribe(&CountGate);
    size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steering.Step(rt, 0);
        state.ResumeTiming();
        const size_t before = size_t(testsupport::AllocationCount());
        rt.Frame(kDt);
        allocations += size_t(testsupport::AllocationCount()) - before;
    }
    game::Cash::OnCashCollection.Unsubscribe(&CountCash);
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Unsubscribe(&CountGate);
    engine::TraceSink::SetCurrent(trace);
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["load_ms"] = loadMs;
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["cash_met"] = g_cash;
    state.counters["gates_met"] = g_gates;
    state.counters["metres_driven"] = car->DistanceTravelled();
    fs::remove_all(dir);
}
BENCHMARK(BM_StressLevel)->ArgName("objects")->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
