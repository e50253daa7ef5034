// Particle systems: bursts fire their count at their time (scaled by the simulation speed), Stop
// ends the emission while live particles finish, looping against one-shot cycles, children play
// and stop with their parent, the same seed gives the same particles, switching the object off
// and on replays a pooled burst, colour over lifetime follows its gradient, and authored modules
// load from a scene file with errors that name the place.
#include <gtest/gtest.h>

#include <functional>

#include "engine/particles/particle_system.h"
#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"

using namespace engine;

namespace {

// Drives particle systems frame by frame at a fixed 1/60 s and compares what they report (particle
// counts, play state, positions, colours) with values worked out by hand. Tests that simulate
// build their own runtime, so nothing carries over from one to the next; those that set up a
// system in code do so through MakeSystem, which switches the object on last. Expected values
// depend on the step length: 30 frames are 0.5 s of game time. Gradients are evaluated directly
// without a runtime, and the scene test reaches its system through written JSON files.
constexpr float kDt = 1.0f / 60;

// A system that is configured before its object is switched on (so play-on-awake sees the
// configuration): a point emitter with no rate, long-lived particles, one cycle.
ParticleSystem* MakeSystem(Runtime& rt, const std::function<void(ParticleSystem&)>& configure,
                           GameObject* parent = nullptr, const std::string& name = "Fx") {
    GameObject* o = rt.CreateObject(name);
    // Parenting comes before the object is switched on, so a child already hangs under its parent
    // when play-on-awake is decided.
    if (parent) o->transform().SetParent(&parent->transform(), Reparent::KeepLocal);
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().duration = 5;
    ps->Main().looping = false;
    // Ten seconds outlast the longest run here (210 frames, 3.5 s), so unless a test shortens the
    // lifetime, the live count equals the number emitted.
    ps->Main().startLifetime = 10;
    // With no steady rate, only the bursts a test adds can emit, which lets counts be compared
    // exactly.
    ps->Emission().rateOverTime = 0;
    ps->Shape().shape = ParticleShapeType::Point;
    // Runs after the defaults above, so whatever a test sets here wins over them.
    configure(*ps);
    o->SetActive(true);
    return ps;
}

void Frames(Runtime& rt, int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kDt);
}

}  // namespace

TEST(Particles, BurstEmitsItsCountAtItsTime) {
    // Frames count from the start of play, not from the previous check, so the checks of a case
    // must be listed in ascending order.
    struct Check {
        int frames;  // frames of 1/60 s since play
        int count;
    };
    struct Case {
        const char* what;
        ParticleBurst burst;
        float simulationSpeed;
        std::vector<Check> checks;
    };
    // A burst reads as time, count, cycles, interval. Checks straddle the due frame instead of
    // landing on it, since summed 1/60 steps may fall just either side: 0.5 s is frame 30, checked
    // at 29 and 31, and at double speed it is frame 15, checked at 14 and 16. The three cycles
    // fall at 0.1, 0.35 and 0.6 s, which are frames 6, 21 and 36, and the check at 60 shows that
    // no fourth follows.
    const Case cases[] = {
        {"at 0.5 s", {0.5f, 12, 1, 0}, 1, {{29, 0}, {31, 12}, {120, 12}}},
        {"at 0: the first frame", {0, 12, 1, 0}, 1, {{1, 12}}},
        {"at 0.5 s, double speed", {0.5f, 12, 1, 0}, 2, {{14, 0}, {16, 12}}},
        {"three cycles 0.25 s apart", {0.1f, 12, 3, 0.25f}, 1, {{5, 0}, {12, 12}, {22, 24}, {37, 36}, {60, 36}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt{RuntimeConfig{}};
        ParticleSystem* ps = MakeSystem(rt, [&](ParticleSystem& s) {
            s.Emission().bursts = {c.burst};
            s.Main().SetSimulationSpeed(c.simulationSpeed);
        });
        int done = 0;
        for (const Check& k : c.checks) {
            // Steps only the difference to the last check: 29, 31 and 120 run 29, 2 and 89 frames.
            Frames(rt, k.frames - done);
            done = k.frames;
            EXPECT_EQ(ps->ParticleCount(), k.count) << "after " << k.frames << " frames";
        }
    }
}

TEST(Particles, StopEndsEmissionAndLetsLiveParticlesFinish) {
    Runtime rt{RuntimeConfig{}};
    ParticleSystem* ps = MakeSystem(rt, [](ParticleSystem& s) {
        s.Main().looping = true;
        s.Main().startLifetime = 1;
        s.Emission().rateOverTime = 100;
    });
    Frames(rt, 30);
    const int live = ps->ParticleCount();
    // 100 a second for 0.5 s gives 50; the slack of one covers rounding in the accumulated
    // emission.
    EXPECT_NEAR(live, 50, 1);
    ps->Stop();
    // An explicit Stop ends IsPlaying at once even though particles live on, unlike a one-shot
    // that runs out by itself, which counts as playing until its last particle dies. IsAlive is
    // the one to ask whether anything is left to see.
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive());
    Frames(rt, 1);
    EXPECT_EQ(ps->ParticleCount(), live);  // none emitted, none old enough to go yet
    // Now 71 frames, about 1.18 s, have passed: particles born in the first 0.18 s are gone and
    // roughly 32 of the 50 remain.
    Frames(rt, 40);
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_LT(ps->ParticleCount(), live);
    // At 101 frames, about 1.68 s, even the last particle, born at 0.5 s with a life of 1 s, has
    // expired.
    Frames(rt, 30);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->IsStopped());
}

TEST(Particles, LoopingRepeatsTheCycleAndAOneShotEndsOnItsOwn) {
    struct Case {
        bool looping;
        float lifetime;
        int frames;
        int count;
        bool emitting, playing;
    };
    // A burst of 5 at the start of a 1 s cycle.
    const Case cases[] = {
        {true, 10, 210, 20, true, true},     // cycles at 0, 1, 2 and 3 s
        {false, 10, 210, 5, false, true},    // one cycle; playing while its particles live
        {false, 0.5f, 120, 0, false, false}, // all gone: stopped by itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "looping " << c.looping << " lifetime " << c.lifetime);
        Runtime rt{RuntimeConfig{}};
        ParticleSystem* ps = MakeSystem(rt, [&](ParticleSystem& s) {
            s.Main().duration = 1;
            s.Main().looping = c.looping;
            s.Main().startLifetime = c.lifetime;
            s.Emission().bursts = {{0, 5, 1, 0}};
        });
        // 210 frames are 3.5 s, halfway through the fourth cycle, so rounding at a cycle boundary
        // cannot add or drop a burst: 4 cycles of 5 give 20. In the 0.5 s lifetime case the
        // particles die before the 1 s cycle ends, and 120 frames run well past both.
        Frames(rt, c.frames);
        EXPECT_EQ(ps->ParticleCount(), c.count);
        EXPECT_EQ(ps->IsEmitting(), c.emitting);
        EXPECT_EQ(ps->IsPlaying(), c.playing);
    }
}

TEST(Particles, ChildrenPlayAndStopWithTheirParent) {
    Runtime rt{RuntimeConfig{}};
    // Play-on-awake is off so that only the explicit Play calls below can start a system, and
    // looping keeps each one emitting until it is stopped.
    auto idle = [](ParticleSystem& s) {
        s.Main().playOnAwake = false;
        s.Main().looping = true;
        s.Emission().rateOverTime = 20;
    };
    ParticleSystem* parent = MakeSystem(rt, idle, nullptr, "Smoke");
    ParticleSystem* child = MakeSystem(rt, idle, &parent->gameObject(), "Puffs");
    ParticleSystem* grandchild = MakeSystem(rt, idle, &child->gameObject(), "Sparks");
    // Gives a system that wrongly started by itself frames in which to show it.
    Frames(rt, 2);
    EXPECT_FALSE(parent->IsPlaying() || child->IsPlaying() || grandchild->IsPlaying());

    // Play reaches the whole subtree by default, so the grandchild starts too, not just the direct
    // child.
    parent->Play();
    EXPECT_TRUE(parent->IsPlaying() && child->IsPlaying() && grandchild->IsPlaying());
    Frames(rt, 30);
    parent->Stop();
    EXPECT_FALSE(parent->IsEmitting() || child->IsEmitting() || grandchild->IsEmitting());
    EXPECT_GT(grandchild->ParticleCount(), 0);  // still finishing

    // Passing false limits a call to this one system. The parent's own particles go while its
    // descendants keep theirs, which is why IsAlive() and IsAlive(false) differ just below.
    parent->Clear(false);
    EXPECT_EQ(parent->ParticleCount(), 0);
    EXPECT_TRUE(parent->IsAlive());           // its children still have particles
    EXPECT_FALSE(parent->IsAlive(false));
    parent->Clear();
    EXPECT_FALSE(parent->IsAlive());

    // Everything is stopped and empty by now, so a child found playing could only have been
    // started by this call.
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
}

TEST(Particles, PlayWhileEmittingKeepsTheCycleAndPlayAfterwardsRestartsIt) {
    Runtime rt{RuntimeConfig{}};
    ParticleSystem* ps = MakeSystem(rt, [](ParticleSystem& s) {
        s.Main().duration = 1;
        s.Emission().bursts = {{0, 4, 1, 0}};
    });
    Frames(rt, 30);
    // A restart would put the time back to 0, so reading 0.5 s afterwards proves the cycle went
    // on.
    ps->Play();  // already emitting: nothing changes
    EXPECT_NEAR(ps->Time(), 0.5f, 1e-3f);
    // 70 frames in all, about 1.17 s, are past the 1 s duration but far short of the 10 s
    // lifetime.
    Frames(rt, 40);  // the one-shot cycle is over, its particles still live
    EXPECT_FALSE(ps->IsEmitting());
    ps->Play();  // a second gate passed: a fresh burst beside the old particles
    Frames(rt, 1);
    // Four old particles plus four new: a Play that cleared first would leave 4, and one that did
    // not restart the cycle would also leave 4.
    EXPECT_EQ(ps->ParticleCount(), 8);
}

TEST(Particles, MaxParticlesCapsEmissionWithoutWorkingThroughTheExcess) {
    // Absurd authored numbers must neither overfill the system nor stall the frame.
    struct Case {
        const char* what;
        float rate;
        int burst;
    };
    // At 1e9 a second a single frame is due over 16 million particles, and the burst count lies
    // close to the top of a 32-bit int, so the excess has to be cut off before it is looped over
    // or added up.
    const Case cases[] = {{"rate", 1e9f, 0}, {"burst", 0, 2000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt{RuntimeConfig{}};
        ParticleSystem* ps = MakeSystem(rt, [&](ParticleSystem& s) {
            s.Main().maxParticles = 100;
            s.Emission().rateOverTime = c.rate;
            // The rate case gets no burst at all, so each case reaches the cap by one route alone.
            if (c.burst) s.Emission().bursts = {{0, c.burst, 1, 0}};
        });
        // Further frames after the first show that a full system stays at its cap while emission
        // goes on.
        Frames(rt, 3);
        EXPECT_EQ(ps->ParticleCount(), 100);
    }
}

TEST(Particles, SameSeedGivesTheSameParticles) {
    auto capture = [](uint32_t seed) {
        RuntimeConfig cfg;
        // The seed goes in before the runtime is built, and each capture builds a fresh one, so no
        // random state leaks between captures.
        cfg.seed = seed;
        Runtime rt(cfg);
        ParticleSystem* ps = MakeSystem(rt, [](ParticleSystem& s) {
            s.Main().looping = true;
            // The ranges and the cone give the seed something to vary; with fixed values and a
            // point emitter, seeds 7 and 8 could come out alike.
            s.Main().startSpeed = FloatRange(1, 5);
            s.Main().startLifetime = FloatRange(1, 2);
            s.Main().gravityModifier = 0.5f;
            s.Shape().shape = ParticleShapeType::Cone;
            s.Emission().rateOverTime = 50;
            s.Emission().bursts = {{0.2f, 10, 1, 0}};
        });
        // 1.5 s is longer than the shortest lifetime, so particles can expire during the run and
        // the comparison covers removal as well as emission.
        Frames(rt, 90);
        std::vector<float> out;
        // Values are gathered in storage order and compared exactly, so a change in the order of
        // particles fails the test just as a changed value does.
        for (const Particle& p : ps->Particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.lifetime});
        return out;
    };
    const auto a = capture(7);
    // Two empty captures would compare equal and prove nothing.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, capture(7));
    EXPECT_NE(a, capture(8));
}

TEST(Particles, SwitchingTheObjectOffClearsAndOnReplays) {
    // A pooled burst: taken from the pool (switched on) it plays; given back it is gone.
    Runtime rt{RuntimeConfig{}};
    ParticleSystem* ps = MakeSystem(rt, [](ParticleSystem& s) { s.Emission().bursts = {{0, 8, 1, 0}}; });
    Frames(rt, 2);
    EXPECT_EQ(ps->ParticleCount(), 8);
    ps->gameObject().SetActive(false);
    // Read without a frame in between: switching off clears at once, not at the next update.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    Frames(rt, 1);
    // Eight and not sixteen: the replay starts from an empty system.
    EXPECT_EQ(ps->ParticleCount(), 8);
}

TEST(Particles, TimeScaleAndSimulationSpeedScaleTheSimulation) {
    Runtime rt{RuntimeConfig{}};
    ParticleSystem* ps = MakeSystem(rt, [](ParticleSystem& s) {
        s.Main().startSpeed = 6;
        s.Emission().bursts = {{0, 1, 1, 0}};
    });
    Frames(rt, 30);
    // The tolerance is far below the 0.1 m covered in one frame, so a particle that missed its
    // first frame of movement would be caught.
    EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).z, 3, 1e-3f);  // along +Z at 6 m/s for 0.5 s
    rt.SetTimeScale(0);
    // Frames still run at time scale 0, but they add no simulated time, so the particle stays at 3
    // m.
    Frames(rt, 30);
    EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).z, 3, 1e-3f);
    rt.SetTimeScale(1);
    ps->Main().SetSimulationSpeed(2);
    // 15 frames are 0.25 s, doubled to 0.5 s by the simulation speed: another 3 m, reaching 6.
    Frames(rt, 15);
    EXPECT_NEAR(ps->WorldPosition(ps->Particles()[0]).z, 6, 1e-3f);
}

TEST(Particles, ColourOverLifetimeFadesFromItsGradient) {
    // The paint-gate spray: the gate's colour throughout, opaque at birth, clear at death.
    Runtime rt{RuntimeConfig{}};
    const Color paint{0.2f, 0.6f, 1.0f, 1};
    ParticleSystem* ps = MakeSystem(rt, [&](ParticleSystem& s) {
        s.Main().startLifetime = 1;
        // White leaves the product unchanged, so the first checks see the gradient alone.
        s.Main().SetStartColor({1, 1, 1, 1});
        s.Emission().bursts = {{0, 1, 1, 0}};
        s.ColorOverLifetimeModule().SetColor(Gradient({{paint, 0}, {paint, 1}}, {{1, 0}, {0, 1}}));
    });
    Frames(rt, 30);
    const Color c = ps->ParticleColor(ps->Particles()[0]);
    EXPECT_NEAR(c.r, paint.r, 1e-5f);
    EXPECT_NEAR(c.g, paint.g, 1e-5f);
    EXPECT_NEAR(c.b, paint.b, 1e-5f);
    // Half the 1 s life has passed, so alpha is halfway from 1 to 0; being one frame off would
    // shift it by about 0.017, well outside the tolerance.
    EXPECT_NEAR(c.a, 0.5f, 1e-3f);
    // The start colour multiplies in.
    ps->Main().SetStartColor({0.5f, 1, 1, 1});
    // No frame runs after the change, yet a particle already alive shows it: the start colour is
    // applied when the colour is asked for, not fixed at birth. Red becomes 0.2 * 0.5 = 0.1.
    EXPECT_NEAR(ps->ParticleColor(ps->Particles()[0]).r, paint.r * 0.5f, 1e-5f);
}

TEST(ParticleGradient, EvaluatesColourAndAlphaKeysApart) {
    struct Case {
        const char* what;
        Gradient g;
        float t;
        Color want;
    };
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    // Built ahead of the table because the mode is set after construction. With no alpha keys it
    // is opaque.
    Gradient fixed({{red, 0}, {blue, 0.5f}}, {});
    fixed.SetMode(GradientMode::Fixed);
    // Colour and alpha each interpolate between their own neighbouring keys. Out of order, the
    // keys sort to red at 0 and blue at 1, so 0.25 gives 0.75 red, 0.25 blue and alpha 0.75. With
    // three keys, 0.75 is halfway through the span from 0.5 to 1, an even mix of green and blue. A
    // lone alpha key holds its value at every time.
    const Case cases[] = {
        {"no keys: white, opaque", Gradient(), 0.3f, {1, 1, 1, 1}},
        {"two keys, middle", Gradient({{red, 0}, {blue, 1}}, {{1, 0}, {0, 1}}), 0.5f, {0.5f, 0, 0.5f, 0.5f}},
        {"keys given out of order", Gradient({{blue, 1}, {red, 0}}, {{0, 1}, {1, 0}}), 0.25f, {0.75f, 0, 0.25f, 0.75f}},
        {"before the first key", Gradient({{green, 0.2f}, {blue, 0.8f}}, {{0.4f, 0.3f}}), 0.1f, {0, 1, 0, 0.4f}},
        {"after the last key", Gradient({{green, 0.2f}, {blue, 0.8f}}, {{0.4f, 0.3f}}), 0.9f, {0, 0, 1, 0.4f}},
        {"three keys, second span", Gradient({{red, 0}, {green, 0.5f}, {blue, 1}}, {}), 0.75f, {0, 0.5f, 0.5f, 1}},
        {"time clamped", Gradient({{red, 0}, {blue, 1}}, {}), 7, blue},
        {"fixed mode holds the earlier key", fixed, 0.4f, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color got = c.g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5f);
        EXPECT_NEAR(got.g, c.want.g, 1e-5f);
        EXPECT_NEAR(got.b, c.want.b, 1e-5f);
        EXPECT_NEAR(got.a, c.want.a, 1e-5f);
    }
}

TEST(Particles, ModulesLoadFromASceneFileAndBadValuesNameTheirPlace) {
    testsupport::ContentRuntime content;
    // A two-number array for a value such as startLifetime is a range from minimum to maximum, and
    // a colour may leave out its alpha.
    content.Write("scenes/fx.json", R"({"name": "Fx", "objects": [{"name": "Burst", "components": [{"type": "ParticleSystem",
        "_main": {"duration": 1.5, "looping": false, "startLifetime": [0.5, 1], "startColor": [1, 0, 0],
                  "simulationSpace": "world"},
        "_emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
        "_shape": {"shape": "sphere", "radius": 0.5},
        "_colorOverLifetime": {"color": {"colorKeys": [{"color": [0, 0, 1], "time": 1}, {"color": [1, 1, 1], "time": 0}],
                                         "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}},
        "_renderer": {"blend": "additive"}}]}]})");
    content.Write("scenes/bad.json", R"({"name": "Bad", "objects": [{"name": "Burst", "components": [{"type": "ParticleSystem",
        "_main": {"startSpeed": "fast"}}]}]})");
    // Scenes are loaded below by their index in this list, so 0 is the good file and 1 the bad
    // one.
    Runtime& rt = content.Start({"scenes/fx.json", "scenes/bad.json"});
    // Load returns its error messages; comparing with an empty list prints them if there are some.
    ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    auto* ps = rt.FindObject("Burst")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->Main().Duration(), 1.5f);
    EXPECT_FLOAT_EQ(ps->Main().startLifetime.max, 1.0f);
    EXPECT_EQ(ps->Main().simulationSpace, SimulationSpace::World);
    EXPECT_EQ(ps->RendererModule().blend, ParticleBlend::Additive);
    // Keys written out of order read in time order.
    EXPECT_NEAR(ps->ColorOverLifetimeModule().GetColor().Evaluate(0.5f).r, 0.5f, 1e-5f);
    // The burst is due at time 0 and the shortest lifetime is 0.5 s, so after one frame all 30 are
    // out and none has expired.
    Frames(rt, 1);
    EXPECT_EQ(ps->ParticleCount(), 30);

    const std::vector<std::string> errors = content.Load(1);
    // Stops the test here when the list is empty, since the checks below index its first entry.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("scenes/bad.json"), std::string::npos) << errors[0];
    // The message must give the path to the field as well as the file, so an author can find the
    // bad value.
    EXPECT_NE(errors[0].find("_main.startSpeed"), std::string::npos) << errors[0];
}
