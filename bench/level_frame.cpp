// One frame of a level with its car driving, as a phone would run it minus the drawing:
// the runtime's whole frame (input, hooks, the path follower, routines, tweens, the chase camera,
// the overlay's canvas) on the game's own content. The goal is at most 166 us per frame and no
// heap allocation in a frame once the level runs; allocations are counted by replacing the
// global operator new and reported per frame beside the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/data/load_errors.h"
#include "engine/graphics/render_service.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/headless/offscreen_surface.h"
#include "engine/runtime/runtime.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/steering.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/controllers/path_follow_controller.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"

#include "support/count_allocations.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The first level's road takes about 26 s after the start; the measured frames stay well inside
// it, so every one of them is a driving frame.
constexpr int kWarmFrames = 120;
constexpr int kMeasuredFrames = 1200;

void BM_LevelFrameDriving(benchmark::State& state) {
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(4, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);  // the overlay is added
    game::managers::GameManager::Instance()->LevelStart();
    for (int i = 0; i < kWarmFrames; ++i) rt.Frame(kDt);
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();

    size_t allocations = 0, worst = 0;
    for (auto _ : state) {
        const size_t before = size_t(testsupport::AllocationCount());
        rt.Frame(kDt);
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
    }
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
    state.counters["metres_driven"] = car->DistanceTravelled();
}
BENCHMARK(BM_LevelFrameDriving)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// The same driving frame while the car is built up: a paint gate every second keeps a repaint
// blending in every frame, and with `swaps` a parts gate every half second switches the spoiler
// between variants that have all shown once before (the first showings are warm-up). The car's
// own components allocate nothing here; what a swap does allocate is the price label's new text
// (CarPrice formats it afresh at every parts gate).
void BM_LevelFrameBuildUp(benchmark::State& state) {
    const bool swaps = state.range(0) != 0;
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(4, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    engine::LoadErrors loadErrors;
    auto* spoiler = dynamic_cast<const game::CarPartNameSO*>(rt.Assets().Load("data/car_parts/spoiler.json", loadErrors, "bench"));
    std::vector<const game::CarPartVariantSO*> variants;
    for (const char* v : {"spoiler_wing", "spoiler_gt", "spoiler_ducktail"})
        variants.push_back(dynamic_cast<const game::CarPartVariantSO*>(
            rt.Assets().Load(std::string("data/car_parts/") + v + ".json", loadErrors, "bench")));
    if (!spoiler || !loadErrors.Empty()) {
        state.SkipWithError("no spoiler assets");
        return;
    }
    // The level's own gates and pickups go: their contacts (the price label, cash bursts) are the
    // gates' frame, measured below; here only the events raised by hand reach the car.
    if (engine::GameObject* track = rt.FindObject("Track")) rt.Destroy(track);
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    int frame = 0;
    auto step = [&] {
        if (frame % 60 == 0)
            game::gates::PaintGate::OnPaintGateEntry.Raise({0.1f, 0.4f, 0.9f, 1}, {0.9f, 0.8f, 0.1f, 1}, 1.0f);
        if (swaps && frame % 30 == 15)
            game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(spoiler, variants[size_t(frame / 30) % variants.size()], 100);
        rt.Frame(kDt);
        ++frame;
    };
    for (int i = 0; i < kWarmFrames; ++i) step();
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();

    size_t allocations = 0, worst = 0;
    for (auto _ : state) {
        const size_t before = size_t(testsupport::AllocationCount());
        step();
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
    }
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
}
BENCHMARK(BM_LevelFrameBuildUp)->ArgName("swaps")->Arg(0)->Arg(1)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// What the car met while measured: gates and pickups by their events.
int g_gates = 0, g_cash = 0, g_nitro = 0;
void CountPartsGate(const game::CarPartNameSO*, const game::CarPartVariantSO*, float) { ++g_gates; }
void CountDecalGate(const engine::TextureAsset*, game::gates::DecalPosition, float, int) { ++g_gates; }
void CountPaintGate(engine::Color, engine::Color, float) { ++g_gates; }
void CountCash(float) { ++g_cash; }
void CountNitro(float, float, float) { ++g_nitro; }

// The busiest level (the sixth, build index 9: 40 gates and pickups on 353 m of road) from its start to past its
// last pickup, steered by the autoplay's steering through the same touch input a finger feeds:
// the frames in which gates act and vanish, cash is collected and bursts play, nitro is taken.
// Every frame of the drive is measured, the first one after the start tap included.
constexpr int kGateWarmFrames = 30;
constexpr int kGateMeasuredFrames = 1800;  // 30 s: the last pickup lies 258 m in

void BM_LevelFrameThroughGates(benchmark::State& state) {
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(9, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    game::autoplay::Steering steering;
    for (int i = 0; i < kGateWarmFrames; ++i) {
        steering.Step(rt, 0);
        rt.Frame(kDt);
    }
    auto* car = rt.FindObject("PlayerCar")->GetComponent<game::controllers::PathFollowController>();
    g_gates = g_cash = g_nitro = 0;
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Subscribe(&CountPartsGate);
    game::gates::BadPartsGate::OnBadPartsGateEntry.Subscribe(&CountPartsGate);
    game::gates::DecalGate::OnDecalGateEntry.Subscribe(&CountDecalGate);
    game::gates::PaintGate::OnPaintGateEntry.Subscribe(&CountPaintGate);
    game::Cash::OnCashCollection.Subscribe(&CountCash);
    game::NOS::OnNOSCollection.Subscribe(&CountNitro);

    size_t allocations = 0, worst = 0, allocatingFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        steering.Step(rt, 0);  // the finger moves between frames, as a platform feeds it
        state.ResumeTiming();
        const size_t before = size_t(testsupport::AllocationCount());
        rt.Frame(kDt);
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
        allocatingFrames += n > 0;
    }
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Unsubscribe(&CountPartsGate);
    game::gates::BadPartsGate::OnBadPartsGateEntry.Unsubscribe(&CountPartsGate);
    game::gates::DecalGate::OnDecalGateEntry.Unsubscribe(&CountDecalGate);
    game::gates::PaintGate::OnPaintGateEntry.Unsubscribe(&CountPaintGate);
    game::Cash::OnCashCollection.Unsubscribe(&CountCash);
    game::NOS::OnNOSCollection.Unsubscribe(&CountNitro);
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
    state.counters["allocating_frames"] = double(allocatingFrames);
    state.counters["gates"] = g_gates;
    state.counters["cash"] = g_cash;
    state.counters["nitro"] = g_nitro;
    state.counters["metres_driven"] = car->DistanceTravelled();
}
BENCHMARK(BM_LevelFrameThroughGates)->Iterations(kGateMeasuredFrames)->Unit(benchmark::kMicrosecond);

// A frame of a drag race, from the race's start on: the gear race of level 6 (build index 9),
// shifting once a sweep, or the tap race of level 7 (index 10), tapping ten times a second. The
// car drives its road up to the drag strip first (unmeasured); the measured frames are the race's
// dial or speedometer, the opponent, the start lights' last step and the gears or the taps.
void BM_LevelFrameRace(benchmark::State& state) {
    const bool taps = state.range(0) != 0;
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(taps ? 10 : 9, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    static bool started;
    started = false;
    struct OnStart {
        static void Raised() { started = true; }
    };
    game::DragRaceTrigger::OnDragRaceStart.Subscribe(&OnStart::Raised);
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    // Drive up to the strip and through the countdown.
    for (int i = 0; i < 90 * 60 && !started; ++i) rt.Frame(kDt);
    game::DragRaceTrigger::OnDragRaceStart.Unsubscribe(&OnStart::Raised);
    if (!started) {
        state.SkipWithError("the race did not start");
        return;
    }
    engine::Input& in = rt.GetInput();
    int frame = 0;
    auto step = [&] {
        const bool tap = taps ? frame % 6 == 0 : frame % 89 == 80;
        if (tap) in.FeedPointerDown({360, 700});
        rt.Frame(kDt);
        if (tap) in.FeedPointerUp({360, 700});
        ++frame;
    };
    for (int i = 0; i < 30; ++i) step();
    size_t allocations = 0, worst = 0;
    for (auto _ : state) {
        const size_t before = size_t(testsupport::AllocationCount());
        step();
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
}
BENCHMARK(BM_LevelFrameRace)->ArgName("taps")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The busiest level (the sixth) driven through its gates, pickups and up to its drag strip with
// every car effect running at once: the smoke kept puffing, the gate burst every half second, a
// nitro boost every 2.5 s (flames stretched, speed lines at the nitro speed, the lens widening
// and back), the wheels spinning, and a confetti burst beside the car every 3 s. With `draw` the
// frame is drawn too, on an offscreen GLES context (Mesa's software rasteriser, so the time is
// mostly the driver's), and the counters give the draw calls of the last frame and the most seen.
void BM_LevelFrameAllEffects(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    std::unique_ptr<engine::platform::GlSurface> surface;
    std::string error;
    if (draw && !(surface = engine::platform::CreateOffscreenSurface(720, 1280, &error))) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    cfg.rendering = draw;
    engine::Runtime rt(cfg);
    auto& render = rt.Get<engine::RenderService>();
    render.SetScreenSize(720, 1280);
    rt.GetInput().SetScreenSize(720, 1280);
    if (draw && !render.Attach(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> errors;
    if (!rt.LoadBuildList(&errors) || !rt.LoadSceneNow(9, engine::LoadMode::Single, &errors)) {
        state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
        return;
    }
    engine::LoadErrors loadErrors;
    engine::GameObject* confettiPrefab = rt.LoadPrefab("prefabs/effects/confetti.json", loadErrors, "bench");
    if (!confettiPrefab) {
        state.SkipWithError("no confetti prefab");
        return;
    }
    for (int i = 0; i < 3; ++i) rt.Frame(kDt);
    game::managers::GameManager::Instance()->LevelStart();
    engine::GameObject* carObj = rt.FindObject("PlayerCar");
    auto* car = carObj->GetComponent<game::controllers::PathFollowController>();
    engine::ParticleSystem* smoke[2] = {rt.FindObject("SmokeLeft")->GetComponent<engine::ParticleSystem>(),
                                        rt.FindObject("SmokeRight")->GetComponent<engine::ParticleSystem>()};
    engine::ParticleSystem* burst = rt.FindObject("GateBurst")->GetComponent<engine::ParticleSystem>();
    engine::GameObject* confetti = rt.Instantiate(*confettiPrefab);
    auto* confettiPs = confetti->GetComponent<engine::ParticleSystem>();
    game::autoplay::Steering steering;
    int frame = 0;
    auto step = [&] {
        steering.Step(rt, 0);
        for (auto* s : smoke) s->Play();  // a system that emits already is left as it is
        if (frame % 30 == 0) burst->Play();
        if (frame % 150 == 0) game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
        if (frame % 180 == 0) {
            confetti->transform().SetPosition(carObj->transform().Position() + engine::Vec3(0, 3, 12));
            confettiPs->Play();
        }
        rt.Frame(kDt);
        ++frame;
    };
    for (int i = 0; i < 360; ++i) step();  // every effect has run once: its buffers are grown

    size_t allocations = 0, worst = 0;
    int maxDrawCalls = 0;
    for (auto _ : state) {
        const size_t before = size_t(testsupport::AllocationCount());
        step();
        const size_t n = size_t(testsupport::AllocationCount()) - before;
        allocations += n;
        worst = n > worst ? n : worst;
        if (draw) maxDrawCalls = std::max(maxDrawCalls, render.LastStats().drawCalls);
    }
    if (car->HasReachedEnd()) state.SkipWithError("the car reached the end of its road while measured");
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
    state.counters["worst_frame_allocs"] = double(worst);
    if (draw) {
        state.counters["draw_calls"] = render.LastStats().drawCalls;
        state.counters["max_draw_calls"] = maxDrawCalls;
    }
    state.counters["metres_driven"] = car->DistanceTravelled();
}
BENCHMARK(BM_LevelFrameAllEffects)->ArgName("draw")->Arg(0)->Arg(1)->Iterations(900)->Unit(benchmark::kMicrosecond);

// The busiest level (the tenth, build index 13: every gate kind and pickup, then a gear race)
// played from its start tap to past its drag race by the game's own autoplay, every frame timed and
// its allocations counted, and each frame put in a phase: the finale (from the drag strip on), a
// gate contact (the contact's frame and the 0.3 s the car's collider is off, with the swap, bounce
// and burst), a pickup (a cash's frame and its 0.9 s burst), nitro (the boost's seconds), or the
// plain road. The counters give, per phase, the steady frames, their mean and worst time in
// microseconds, their allocations and how many of them allocated. Frames in which something is made
// or shown for the first time (a component's creation hook runs: a part variant's first showing
// builds its mesh, the cash pool's first batch is copied) are the level's one-off work and are
// counted apart ("first_showing_*"), as are the first 30 frames after the start tap ("warm_up_*").
// The level is played twice on one runtime and the second play is the one reported: the first grows
// the run's own pools (routine frames, tweens, trigger slots), as any earlier level of a session
// has. The measured drive ends where the race does, before the completion writes the player's
// progress to disk.
enum Phase { kRoad, kGate, kPickup, kNitro, kFinale, kPhases };
const char* const kPhaseNames[kPhases] = {"road", "gate", "pickup", "nitro", "finale"};
int g_phaseGate = 0, g_phaseCash = 0;
float g_phaseNitro = 0;
bool g_phaseFinale = false, g_phaseRaceOver = false;
void PhaseGatePart(const game::CarPartNameSO*, const game::CarPartVariantSO*, float) { ++g_phaseGate; }
void PhaseGateDecal(const engine::TextureAsset*, game::gates::DecalPosition, float, int) { ++g_phaseGate; }
void PhaseGatePaint(engine::Color, engine::Color, float) { ++g_phaseGate; }
void PhaseCash(float) { ++g_phaseCash; }
void PhaseNitro(float duration, float, float) { g_phaseNitro = std::max(g_phaseNitro, duration); }
void PhaseFinale(engine::Action) { g_phaseFinale = true; }
void PhaseRaceOver() { g_phaseRaceOver = true; }
bool g_phaseStarted = false;
void PhaseStarted() { g_phaseStarted = true; }

void BM_LevelFramePhases(benchmark::State& state) {
    struct Stats {
        int frames = 0, allocatingFrames = 0;
        size_t allocations = 0;
        double totalUs = 0, worstUs = 0;
        std::vector<double> us;  // every frame's, for the 99th percentile
    };
    Stats phases[kPhases];
    Stats firstShowing, warmUp;
    int gatesMet = 0, cashMet = 0;
    for (auto _ : state) {
        engine::RuntimeConfig cfg;
        cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
        engine::Runtime rt(cfg);
        std::vector<std::string> errors;
        if (!rt.LoadBuildList(&errors)) {
            state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
            return;
        }
      for (int play = 0; play < 2; ++play) {
        if (!rt.LoadSceneNow(13, engine::LoadMode::Single, &errors)) {
            state.SkipWithError(errors.empty() ? "no content" : errors[0].c_str());
            return;
        }
        for (Stats& st : phases) st = Stats{};
        firstShowing = warmUp = Stats{};
        game::gates::GoodPartsGate::OnGoodPartsGateEntry.Subscribe(&PhaseGatePart);
        game::gates::BadPartsGate::OnBadPartsGateEntry.Subscribe(&PhaseGatePart);
        game::gates::DecalGate::OnDecalGateEntry.Subscribe(&PhaseGateDecal);
        game::gates::PaintGate::OnPaintGateEntry.Subscribe(&PhaseGatePaint);
        game::Cash::OnCashCollection.Subscribe(&PhaseCash);
        game::NOS::OnNOSCollection.Subscribe(&PhaseNitro);
        game::DragRaceTrigger::OnDragRacePreparation.Subscribe(&PhaseFinale);
        game::DragLineTrigger::OnDragLineCross.Subscribe(&PhaseRaceOver);
        g_phaseRaceOver = false;
        g_phaseGate = g_phaseCash = 0;
        g_phaseNitro = 0;
        g_phaseFinale = false;
        bool started = false;
        g_phaseStarted = false;
        game::managers::GameManager* gm = nullptr;
        game::autoplay::Autoplay autoplay;
        constexpr double kDt = 1.0 / 60.0;
        float gateLeft = 0, cashLeft = 0, nitroLeft = 0;
        int sinceStart = -1;
        for (int f = 0; f < 120 * 60 && !g_phaseRaceOver; ++f) {
            autoplay(rt, f * kDt);
            if (!gm && (gm = game::managers::GameManager::Instance().Get())) gm->OnLevelStart.Subscribe(&PhaseStarted);
            const int gates0 = g_phaseGate, cash0 = g_phaseCash;
            const uint64_t created0 = rt.CreationHooksRun();
            g_phaseNitro = 0;
            const size_t before = size_t(testsupport::AllocationCount());
            const auto t0 = std::chrono::steady_clock::now();
            rt.Frame(float(kDt), f * kDt);
            const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            const size_t n = size_t(testsupport::AllocationCount()) - before;
            if (!started && g_phaseStarted) started = true, sinceStart = 0;
            if (!started) continue;
            if (g_phaseGate > gates0) gateLeft = 0.3f;
            if (g_phaseCash > cash0) cashLeft = 0.9f;
            if (g_phaseNitro > 0) nitroLeft = g_phaseNitro;
            Phase phase = g_phaseFinale ? kFinale : gateLeft > 0 ? kGate : cashLeft > 0 ? kPickup : nitroLeft > 0 ? kNitro : kRoad;
            gateLeft -= float(kDt), cashLeft -= float(kDt), nitroLeft -= float(kDt);
            Stats& st = sinceStart++ < 30 ? warmUp : rt.CreationHooksRun() != created0 ? firstShowing : phases[phase];
            ++st.frames;
            st.allocations += n;
            st.allocatingFrames += n > 0;
            st.totalUs += us;
            st.worstUs = std::max(st.worstUs, us);
            st.us.push_back(us);  // between frames: not in the frame's count
        }
        game::gates::GoodPartsGate::OnGoodPartsGateEntry.Unsubscribe(&PhaseGatePart);
        game::gates::BadPartsGate::OnBadPartsGateEntry.Unsubscribe(&PhaseGatePart);
        game::gates::DecalGate::OnDecalGateEntry.Unsubscribe(&PhaseGateDecal);
        game::gates::PaintGate::OnPaintGateEntry.Unsubscribe(&PhaseGatePaint);
        game::Cash::OnCashCollection.Unsubscribe(&PhaseCash);
        game::NOS::OnNOSCollection.Unsubscribe(&PhaseNitro);
        game::DragRaceTrigger::OnDragRacePreparation.Unsubscribe(&PhaseFinale);
        game::DragLineTrigger::OnDragLineCross.Unsubscribe(&PhaseRaceOver);
        gatesMet = g_phaseGate;
        cashMet = g_phaseCash;
        if (!g_phaseRaceOver) state.SkipWithError("the drag race did not end");
      }
    }
    auto report = [&state](const std::string& name, const Stats& st) {
        state.counters[name + "_frames"] = st.frames;
        state.counters[name + "_allocs"] = double(st.allocations);
        state.counters[name + "_allocating_frames"] = st.allocatingFrames;
        state.counters[name + "_mean_us"] = st.frames ? st.totalUs / st.frames : 0;
        state.counters[name + "_worst_us"] = st.worstUs;
        // The worst frame on a shared machine is often another process's time slice; the 99th
        // percentile is the phase's own worst.
        std::vector<double> sorted = st.us;
        std::sort(sorted.begin(), sorted.end());
        state.counters[name + "_p99_us"] = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    };
    for (int p = 0; p < kPhases; ++p) report(kPhaseNames[p], phases[p]);
    report("first_showing", firstShowing);
    report("warm_up", warmUp);
    state.counters["gates_met"] = gatesMet;
    state.counters["cash_met"] = cashMet;
}
BENCHMARK(BM_LevelFramePhases)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
