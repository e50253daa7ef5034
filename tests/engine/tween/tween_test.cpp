// Tweens: every property reaches its target exactly at the end, the eases, delays, loop counts
// of both kinds, kills, overlapping rotation tweens, the shortest way round, dead targets, and
// no allocation per started tween once warm.
#include "engine/tween/tween_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/routine/routine.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"

#include "support/count_allocations.h"

namespace engine {
namespace {

// Stands in for the screen images and sprites that will tween their colour's alpha.
class FakeImage : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float Fill() const { return fill_; }
    void SetFill(float f) { fill_ = f; }

private:
    Color color_{0.2f, 0.4f, 0.6f, 0.5f};
    float fill_ = 0;
};

constexpr float kDt = 1.0f / 60;

class TweenTest : public ::testing::Test {
protected:
    Runtime rt{RuntimeConfig{}};
    GameObject* obj = rt.CreateObject("Target");
    TweenService& tweens = rt.Get<TweenService>();

    // Every test starts its tweens between frames, after frame 0: they count from frame 1 on.
    void SetUp() override { Run(1); }
    void Run(int frames, float dt = kDt) {
        for (int i = 0; i < frames; ++i) rt.Frame(dt);
    }
};

// --- each property ---

struct PropertyCase {
    const char* name;
    // Starts a 0.5 s tween on the fixture's object and returns a reading of the property and
    // the value it must read at the end.
    std::function<TweenHandle(GameObject&)> start;
    std::function<std::vector<float>(GameObject&)> read;
    std::vector<float> target;
    bool exact = true;
};

std::vector<float> V(const Vec3& v) { return {v.x, v.y, v.z}; }

std::vector<PropertyCase> PropertyCases() {
    return {
        {"LocalMove", [](GameObject& o) { return Tween::LocalMove(o, {1, 2, 3}, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalPosition()); }, {1, 2, 3}},
        {"LocalMoveX", [](GameObject& o) { return Tween::LocalMoveX(o, 2.5f, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalPosition()); }, {2.5f, 7, 8}},
        {"LocalMoveY", [](GameObject& o) { return Tween::LocalMoveY(o.transform(), -1, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalPosition()); }, {6, -1, 8}},
        {"LocalMoveZ", [](GameObject& o) { return Tween::LocalMoveZ(o, 0.25f, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalPosition()); }, {6, 7, 0.25f}},
        // Under a moved, scaled parent: the world position goes through its matrices.
        {"Move", [](GameObject& o) { return Tween::Move(o, {12, 4, -2}, 0.5f); },
         [](GameObject& o) { return V(o.transform().Position()); }, {12, 4, -2}, false},
        {"LocalRotate", [](GameObject& o) { return Tween::LocalRotate(o, {0, 1.5f, 357}, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalEulerAngles()); }, {0, 1.5f, 357}},
        {"Scale", [](GameObject& o) { return Tween::Scale(o, {1.2f, 0.5f, 3}, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalScale()); }, {1.2f, 0.5f, 3}},
        {"ScaleX", [](GameObject& o) { return Tween::ScaleX(o, 4, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalScale()); }, {4, 1, 1}},
        {"ScaleZ", [](GameObject& o) { return Tween::ScaleZ(o, 0.4f, 0.5f); },
         [](GameObject& o) { return V(o.transform().LocalScale()); }, {1, 1, 0.4f}},
        {"TextAlpha", [](GameObject& o) { return Tween::Alpha(*o.GetComponent<TextLabel>(), 1, 0.5f); },
         [](GameObject& o) {
             const Color c = o.GetComponent<TextLabel>()->GetColor();
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {1, 0, 0, 1}},
        {"ImageAlpha",
         [](GameObject& o) {
             return Tween::ColorAlpha<&FakeImage::GetColor, &FakeImage::SetColor>(*o.GetComponent<FakeImage>(), 0,
                                                                                   0.5f);
         },
         [](GameObject& o) {
             const Color c = o.GetComponent<FakeImage>()->GetColor();
             return std::vector<float>{c.r, c.g, c.b, c.a};
         },
         {0.2f, 0.4f, 0.6f, 0}},
        {"FloatGetterSetter",
         [](GameObject& o) {
             return Tween::Float<&FakeImage::Fill, &FakeImage::SetFill>(*o.GetComponent<FakeImage>(), 0.75f, 0.5f);
         },
         [](GameObject& o) { return std::vector<float>{o.GetComponent<FakeImage>()->Fill()}; }, {0.75f}},
    };
}

class TweenPropertyTest : public TweenTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(TweenPropertyTest, ReachesItsTargetExactlyAtTheEndAndNotBefore) {
    const PropertyCase& c = GetParam();
    GameObject* parent = rt.CreateObject("Parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    obj->transform().SetParent(&parent->transform(), Reparent::KeepLocal);
    obj->transform().SetLocalPosition({6, 7, 8});
    obj->transform().SetLocalEulerAngles({0, 0, 10});
    obj->AddComponent<TextLabel>()->SetColor({1, 0, 0, 0});
    obj->AddComponent<FakeImage>();
    Run(1);

    bool completed = false;
    TweenHandle h = c.start(*obj).OnComplete([&completed] { completed = true; });
    ASSERT_TRUE(h.IsActive());
    Run(29);
    EXPECT_NE(c.read(*obj), c.target) << "at the target a frame early";
    EXPECT_FALSE(completed);
    Run(1);  // 30 frames: 0.5 s
    const std::vector<float> got = c.read(*obj);
    ASSERT_EQ(got.size(), c.target.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (c.exact) {
            EXPECT_EQ(got[i], c.target[i]) << c.name << " [" << i << "]";
        } else {
            EXPECT_NEAR(got[i], c.target[i], 1e-5f) << c.name << " [" << i << "]";
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Properties, TweenPropertyTest, ::testing::ValuesIn(PropertyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, AFloatInMemoryAndTheOtherAxesOfAnAxisTween) {
    float value = 1;
    Tween::Float(*obj, &value, 3, 0.5f).SetEase(Ease::Linear);
    Tween::LocalMoveX(*obj, 4, 0.5f);
    // Another writer moves Y meanwhile: the X tween leaves it alone.
    Run(15);
    EXPECT_FLOAT_EQ(value, 2);
    obj->transform().SetLocalPosition({obj->transform().LocalPosition().x, 9, 0});
    Run(15);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(obj->transform().LocalPosition(), Vec3(4, 9, 0));
}

// --- eases ---

struct EaseCase {
    Ease ease;
    float mid;  // the value at half time of a 0 -> 1 tween
};

class TweenEaseTest : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(TweenEaseTest, ValueAtTheMidPoint) {
    float v = 0;
    Tween::Float(*obj, &v, 1, 1.0f).SetEase(GetParam().ease);
    Run(30);
    EXPECT_NEAR(v, GetParam().mid, 1e-5f);
    Run(30);
    EXPECT_EQ(v, 1);
}

INSTANTIATE_TEST_SUITE_P(Eases, TweenEaseTest,
                         ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 0.29289322f},
                                           EaseCase{Ease::OutSine, 0.70710678f}, EaseCase{Ease::InOutSine, 0.5f},
                                           EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                                           EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                                           EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f},
                                           EaseCase{Ease::OutBack, 1.0876975f}));

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    float v = 0;
    Tween::Float(*obj, &v, 1, 1.0f);
    Run(30);
    EXPECT_NEAR(v, 0.75f, 1e-5f);
}

// --- delay ---

TEST_F(TweenTest, ADelayHoldsTheTweenAndTheStartIsReadWhenItEnds) {
    float v = 0;
    bool completed = false;
    // The wheelie's way down: wait 1.5 s, then 0.5 s to level.
    Tween::Float(*obj, &v, 1, 0.5f).SetEase(Ease::Linear).SetDelay(1.5f).OnComplete([&] { completed = true; });
    Run(45);
    v = 5;  // written meanwhile by someone else: the tween starts from here
    Run(45);
    EXPECT_EQ(v, 5);
    Run(15);
    EXPECT_FLOAT_EQ(v, 3);
    EXPECT_FALSE(completed);
    Run(15);  // 2 s
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(completed);
}

// --- loops ---

struct LoopCase {
    int loops;
    LoopType type;
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, EveryLoopEndsWhereItShouldAndTheLastCompletes) {
    const LoopCase c = GetParam();
    const bool yoyo = c.type == LoopType::BackAndForth;
    float v = 0.5f;
    int completions = 0;
    // The neon sign: fade to 0 over 0.1 s (6 frames), loop after loop.
    Tween::Float(*obj, &v, 0, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
        ++completions;
    });
    const int loops = c.loops < 0 ? 40 : c.loops;
    for (int i = 1; i <= loops; ++i) {
        Run(3);
        // Half way through every loop; a back-and-forth loop runs backwards on odd ones.
        EXPECT_NEAR(v, 0.25f, 1e-5f) << "loop " << i;
        Run(3);
        const bool last = c.loops > 0 && i == loops;
        float expected;
        if (yoyo) {
            expected = (i % 2 == 1) ? 0.0f : 0.5f;
        } else {
            expected = last ? 0.0f : 0.5f;  // a restarting loop is back at the start as it ends
        }
        EXPECT_EQ(v, expected) << "end of loop " << i;
        EXPECT_EQ(completions, last ? 1 : 0) << "end of loop " << i;
    }
    Run(30);
    if (c.loops > 0) {
        EXPECT_EQ(v, (yoyo && c.loops % 2 == 0) ? 0.5f : 0.0f) << "an even count of back-and-forth ends at the start";
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(tweens.Count(), 0u);
    } else {
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(tweens.Count(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, TweenLoopTest,
                         ::testing::Values(LoopCase{1, LoopType::Restart}, LoopCase{2, LoopType::Restart},
                                           LoopCase{3, LoopType::Restart}, LoopCase{8, LoopType::Restart},
                                           LoopCase{-1, LoopType::Restart}, LoopCase{1, LoopType::BackAndForth},
                                           LoopCase{2, LoopType::BackAndForth}, LoopCase{3, LoopType::BackAndForth},
                                           LoopCase{8, LoopType::BackAndForth}, LoopCase{-1, LoopType::BackAndForth}));

TEST_F(TweenTest, ABounceOfTwoBackAndForthLoopsIsBackAtItsScale) {
    obj->transform().SetLocalScale({2, 2, 2});
    Tween::Scale(*obj, Vec3(2.4f), 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::BackAndForth);
    Run(6);
    EXPECT_EQ(obj->transform().LocalScale(), Vec3(2.4f));
    Run(6);
    EXPECT_EQ(obj->transform().LocalScale(), Vec3(2));
}

// --- kills ---

TEST_F(TweenTest, KillStopsEveryTweenOfTheTargetWhereItIsWithoutCompleting) {
    GameObject* other = rt.CreateObject("Other");
    auto* label = obj->AddComponent<TextLabel>();
    label->SetColor({1, 1, 1, 0});
    int completions = 0;
    auto count = [&completions] { ++completions; };
    TweenHandle a = Tween::LocalMoveX(*obj, 10, 1).SetEase(Ease::Linear).OnComplete(count);
    TweenHandle b = Tween::Scale(*obj, Vec3(3), 1).OnComplete(count);
    TweenHandle c = Tween::Alpha(*label, 1, 1).OnComplete(count);  // targets the label, not the object
    TweenHandle d = Tween::LocalMoveX(*other, 10, 1).OnComplete(count);
    Run(30);
    const float x = obj->transform().LocalPosition().x;
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_EQ(Tween::Kill(*obj), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_TRUE(d.IsActive());
    Run(60);
    EXPECT_EQ(obj->transform().LocalPosition().x, x);
    EXPECT_EQ(label->GetColor().a, 1);
    EXPECT_EQ(completions, 2);  // the label's and the other object's
    d.Kill();                   // a handle of a finished tween does nothing
    EXPECT_EQ(Tween::Kill(*obj), 0);
}

TEST_F(TweenTest, KillingAHandleStopsOnlyThatTween) {
    float a = 0, b = 0;
    TweenHandle ha = Tween::Float(*obj, &a, 1, 1);
    Tween::Float(*obj, &b, 1, 1);
    Run(10);
    ha.Kill();
    const float stopped = a;
    Run(60);
    EXPECT_EQ(a, stopped);
    EXPECT_EQ(b, 1);
}

TEST_F(TweenTest, ACallbackCanStartTheNextTweenAndKillTheTarget) {
    // The gear dial's needle: a return tween whose completion starts the next sweep.
    int sweeps = 0;
    Tween::LocalRotate(*obj, {0, 0, 90}, 0.1f).SetEase(Ease::Linear).OnComplete([this, &sweeps] {
        ++sweeps;
        Tween::LocalRotate(*obj, {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
    });
    Run(6);
    EXPECT_EQ(sweeps, 1);
    EXPECT_EQ(obj->transform().LocalEulerAngles(), Vec3(0, 0, 90));
    Run(15);
    EXPECT_NEAR(obj->transform().LocalEulerAngles().z, 45, 1e-3f);
    Run(15);
    EXPECT_EQ(obj->transform().LocalEulerAngles(), Vec3(0, 0, 0));

    // A completion that kills the target's other tweens, in the middle of the pass.
    float a = 0, b = 0;
    Tween::Float(*obj, &a, 1, 0.1f).OnComplete([this] { Tween::Kill(*obj); });
    Tween::Float(*obj, &b, 1, 1.0f);
    Run(6);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(tweens.Count(), 0u);
    const float bAtKill = b;
    Run(10);
    EXPECT_EQ(b, bAtKill);
}

// --- several tweens on one rotation ---

TEST_F(TweenTest, OfTwoTweensOnOneRotationTheNewestLeads) {
    // Steering: a tilt to the right, then, a few frames later, one to the left over the same time.
    Tween::LocalRotate(*obj, {0, 1.5f, -3}, 0.3f);
    Run(5);
    Tween::LocalRotate(*obj, {0, -1.5f, 3}, 0.3f);
    float lastZ = -100;
    for (int i = 0; i < 18; ++i) {
        Run(1);
        Vec3 e = obj->transform().LocalEulerAngles();
        const float z = e.z > 180 ? e.z - 360 : e.z;
        EXPECT_GT(z, lastZ) << "frame " << i << ": the older tween wrote last";
        lastZ = z;
    }
    EXPECT_EQ(obj->transform().LocalEulerAngles(), Vec3(0, 358.5f, 3));
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    obj->transform().SetLocalEulerAngles({0, 350, 0});
    Tween::LocalRotate(*obj, {0, 10, 0}, 0.5f).SetEase(Ease::Linear);
    bool passedZero = false;
    for (int i = 0; i < 30; ++i) {
        Run(1);
        const float y = obj->transform().LocalEulerAngles().y;
        EXPECT_TRUE(y >= 349.999f || y <= 10.001f) << "went the long way through " << y;
        if (y < 5) passedZero = true;
    }
    EXPECT_TRUE(passedZero);
    EXPECT_EQ(obj->transform().LocalEulerAngles(), Vec3(0, 10, 0));
}

// --- dead targets, inactive objects, time ---

TEST_F(TweenTest, ATweenWhoseTargetDiesStopsSilently) {
    auto* label = obj->AddComponent<TextLabel>();
    GameObject* child = rt.CreateObject("Child");
    child->transform().SetParent(&obj->transform());
    int completions = 0;
    auto count = [&completions] { ++completions; };
    Tween::LocalMove(*child, {5, 5, 5}, 0.5f).OnComplete(count);
    TweenHandle alpha = Tween::Alpha(*label, 0, 0.5f).OnComplete(count);
    Run(10);
    rt.Destroy(label);  // the component alone
    Run(1);
    EXPECT_FALSE(alpha.IsActive());
    rt.Destroy(obj);  // and the parent of the moved child
    Run(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.Count(), 0u);
    // Starting on a dead target gives an inactive handle.
    GameObject* gone = rt.CreateObject("Gone");
    rt.Destroy(gone);
    EXPECT_FALSE(Tween::LocalMoveX(*gone, 1, 1).IsActive());
}

TEST_F(TweenTest, TweensGoOnWhileTheirObjectIsSwitchedOff) {
    // The hurt flash switches its image off from the completion; the drift tweens go on
    // regardless of what is shown. Stopping on deactivation is the game's call (a kill).
    obj->SetActive(false);
    Tween::LocalMoveX(*obj, 2, 0.5f);
    Run(30);
    EXPECT_EQ(obj->transform().LocalPosition().x, 2);
}

TEST_F(TweenTest, ScaledTimeByDefaultAndUnscaledOnRequest) {
    float scaled = 0, unscaled = 0;
    Tween::Float(*obj, &scaled, 1, 0.5f);
    Tween::Float(*obj, &unscaled, 1, 0.5f).SetUnscaled();
    rt.SetTimeScale(0);
    Run(30);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    rt.SetTimeScale(1);
    Run(30);
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTest, AZeroDurationJumpsToTheEndInTheNextFrame) {
    float once = 0, endless = 0;
    int completions = 0;
    Tween::Float(*obj, &once, 1, 0).OnComplete([&] { ++completions; });
    Tween::Float(*obj, &endless, 2, 0).SetLoops(-1, LoopType::BackAndForth);
    EXPECT_EQ(once, 0);
    Run(1);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(endless, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.Count(), 1u);
}

// A property whose getter and setter are game code that starts or kills tweens: a gauge that
// starts a pulse on its object when it is read, or when it is written full, or that stops every
// tween of its object once full.
class Gauge : public Component {
public:
    enum class Side { None, GetterStarts, SetterStarts, SetterKills };
    Side side = Side::None;
    float value = 0;
    float Level() {
        if (side == Side::GetterStarts) Spawn();
        return value;
    }
    void SetLevel(float v) {
        value = v;
        if (v < 1) return;
        if (side == Side::SetterStarts) Spawn();
        if (side == Side::SetterKills) Tween::Kill(*this);
    }

private:
    void Spawn() {
        side = Side::None;
        // Enough new tweens to move the service's records elsewhere.
        for (int i = 0; i < 64; ++i) Tween::Float(*this, &pulse_[i], 1, 1.0f);
    }
    float pulse_[64] = {};
};

struct GaugeCase {
    const char* name;
    Gauge::Side side;
    float duration;
    int completions;  // a tween that its own write killed does not complete
};

class TweenGameCodeTest : public TweenTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(TweenGameCodeTest, AGetterOrSetterThatStartsOrKillsTweensLeavesTheServiceSound) {
    const GaugeCase& c = GetParam();
    auto* g = obj->AddComponent<Gauge>();
    g->side = c.side;
    int completions = 0;
    Tween::Float<&Gauge::Level, &Gauge::SetLevel>(*g, 1, c.duration).OnComplete([&] { ++completions; });
    Run(31);
    EXPECT_EQ(g->value, 1);
    EXPECT_EQ(completions, c.completions);
    // Every handle still names one tween of its own.
    float x = 0, y = 0;
    TweenHandle a = Tween::Float(*obj, &x, 1, 1.0f);
    TweenHandle b = Tween::Float(*obj, &y, 1, 1.0f);
    a.Kill();
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    Run(60);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
}

INSTANTIATE_TEST_SUITE_P(
    GameCode, TweenGameCodeTest,
    ::testing::Values(GaugeCase{"GetterStarts", Gauge::Side::GetterStarts, 0.5f, 1},
                      GaugeCase{"SetterStartsAtTheEnd", Gauge::Side::SetterStarts, 0.5f, 1},
                      GaugeCase{"SetterStartsWithNoDuration", Gauge::Side::SetterStarts, 0, 1},
                      GaugeCase{"SetterKillsAtTheEnd", Gauge::Side::SetterKills, 0.5f, 0},
                      GaugeCase{"SetterKillsWithNoDuration", Gauge::Side::SetterKills, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- tweens started inside the frame ---

// Starts its tweens from OnUpdate and from a routine, as the game does.
class Starter : public Component {
public:
    std::vector<int64_t> completedAt;
    int64_t Frame() const { return runtime().GetTime().frameCount; }
    Routine WaitThenTween() {
        co_await WaitSeconds(0.5f);
        Tween::LocalMoveY(gameObject(), 1, 0.5f).OnComplete([this] { completedAt.push_back(Frame()); });
    }

protected:
    void OnUpdate() override {
        if (Frame() == 5) {
            Tween::LocalMoveX(gameObject(), 1, 0.5f).OnComplete([this] { completedAt.push_back(Frame()); });
            StartRoutine(*this, WaitThenTween());
        }
    }
};

TEST_F(TweenTest, ATweenStartedInAFrameCountsFromTheNextLikeARoutine) {
    auto* s = obj->AddComponent<Starter>();
    Run(100);
    // From OnUpdate of frame 5: 30 frames; the routine's wait (30 frames) and then its tween's.
    EXPECT_EQ(s->completedAt, (std::vector<int64_t>{35, 65}));
    EXPECT_EQ(obj->transform().LocalPosition(), Vec3(1, 1, 0));
}

// --- allocation ---

TEST_F(TweenTest, StartingTweensAllocatesNothingOnceWarm) {
    auto* label = obj->AddComponent<TextLabel>();
    float values[64] = {};
    int completions = 0;
    for (int round = 0; round < 3; ++round) {
        const long before = testsupport::AllocationCount();
        for (int i = 0; i < 64; ++i) {
            Tween::Float(*obj, &values[i], 1, 0.1f).SetLoops(2, LoopType::BackAndForth).OnComplete([&completions, i] {
                completions += i >= 0 ? 1 : 0;
            });
            Tween::LocalRotate(*obj, {0, float(i), 0}, 0.05f).SetEase(Ease::InSine).SetDelay(0.01f);
            Tween::Alpha(*label, 0.5f, 0.1f);
        }
        Run(15);
        if (round > 0) {
            EXPECT_EQ(testsupport::AllocationCount() - before, 0) << "round " << round;
        }
    }
    EXPECT_EQ(completions, 3 * 64);
}

}  // namespace
}  // namespace engine
