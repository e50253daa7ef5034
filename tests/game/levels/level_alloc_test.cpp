// A level's frames allocate nothing once it runs: the busiest level (the tenth, every gate kind
// and pickup, then a gear race), played by the autoplay from the start tap to past its drag race,
// through its gates (the contact, the part swap, the price label, the burst, the car's collider
// off and on again), its cash and bursts, its nitro and the race. Frames in which a component
// runs its creation or start hook (a part's first showing, the cash pool's first batch) are the
// level's one-off work and are left out, as are the first frames after the start. Counting is
// exact, so this is no timing test; the time is bench/level_frame.cpp's.
// (This file replaces the binary's operator new to count allocations; only one file may.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "game/autoplay/autoplay.h"
#include "game/finales/drag_line_trigger.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/managers/game_manager.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "support/count_allocations.h"

namespace {

int g_gates = 0, g_cash = 0, g_nitro = 0;
bool g_raceOver = false, g_started = false;
void Started() { g_started = true; }
void Gate(const game::CarPartNameSO*, const game::CarPartVariantSO*, float) { ++g_gates; }
void Decal(const engine::TextureAsset*, game::gates::DecalPosition, float, int) { ++g_gates; }
void Cash(float) { ++g_cash; }
void Nitro(float, float, float) { ++g_nitro; }
void RaceOver() { g_raceOver = true; }

struct Play {
    long steadyAllocations = 0;
    int steadyFrames = 0;
    std::string allocatingFrames;
};

// Plays the loaded level from its start screen to the end of its drag race.
Play PlayLevel(engine::Runtime& rt) {
    g_gates = g_cash = g_nitro = 0;
    g_raceOver = g_started = false;
    game::managers::GameManager* manager = nullptr;
    game::autoplay::Autoplay autoplay;
    constexpr double kDt = 1.0 / 60.0;
    Play play;
    int sinceStart = -1;
    for (int f = 0; f < 120 * 60 && !g_raceOver; ++f) {
        autoplay(rt, f * kDt);
        const uint64_t hooks = rt.CreationHooksRun();
        const long before = testsupport::AllocationCount();
        rt.Frame(float(kDt), f * kDt);
        const long n = testsupport::AllocationCount() - before;
        if (!manager && (manager = game::managers::GameManager::Instance().Get()))
            manager->OnLevelStart.Subscribe(&Started);
        if (sinceStart < 0 && g_started) sinceStart = 0;
        if (sinceStart < 0 || sinceStart++ < 30 || rt.CreationHooksRun() != hooks) continue;
        ++play.steadyFrames;
        play.steadyAllocations += n;
        if (n) play.allocatingFrames += " " + std::to_string(f) + ":" + std::to_string(n);
    }
    return play;
}

TEST(LevelAllocations, TheBusiestLevelAllocatesNothingInItsSteadyFrames) {
    engine::RuntimeConfig cfg;
    cfg.contentDir = std::string(TUNERUN_SOURCE_DIR) + "/content";
    engine::Runtime rt(cfg);
    std::vector<std::string> errors;
    ASSERT_TRUE(rt.LoadBuildList(&errors) && rt.LoadSceneNow(13, engine::LoadMode::Single, &errors))
        << (errors.empty() ? "" : errors[0]);
    // A run without --trace writes no trace; an in-memory one would grow.
    engine::TraceSink* trace = engine::TraceSink::Current();
    engine::TraceSink::SetCurrent(nullptr);
    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Subscribe(&Gate);
    game::gates::DecalGate::OnDecalGateEntry.Subscribe(&Decal);
    game::Cash::OnCashCollection.Subscribe(&Cash);
    game::NOS::OnNOSCollection.Subscribe(&Nitro);
    game::DragLineTrigger::OnDragLineCross.Subscribe(&RaceOver);

    // The first play warms the run's own pools (routine frames, tweens, trigger slots); the
    // second, on the level loaded afresh, is the one counted.
    PlayLevel(rt);
    ASSERT_TRUE(g_raceOver);
    ASSERT_TRUE(rt.LoadSceneNow(13, engine::LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);
    const Play play = PlayLevel(rt);

    game::gates::GoodPartsGate::OnGoodPartsGateEntry.Unsubscribe(&Gate);
    game::gates::DecalGate::OnDecalGateEntry.Unsubscribe(&Decal);
    game::Cash::OnCashCollection.Unsubscribe(&Cash);
    game::NOS::OnNOSCollection.Unsubscribe(&Nitro);
    game::DragLineTrigger::OnDragLineCross.Unsubscribe(&RaceOver);
    engine::TraceSink::SetCurrent(trace);

    // The stretch was the real one: gates, cash and nitro were met and the race was run.
    EXPECT_GE(g_gates, 4);
    EXPECT_GE(g_cash, 10);
    EXPECT_GE(g_nitro, 1);
    EXPECT_TRUE(g_raceOver);
    EXPECT_GT(play.steadyFrames, 2000);
    EXPECT_EQ(play.steadyAllocations, 0) << "frame:allocations" << play.allocatingFrames;
}

}  // namespace
