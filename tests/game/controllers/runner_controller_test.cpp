// RunnerController: no steering before the level start, the band, the touch and keyboard steps
// with their lean, the hand-over of control at the finales, the wheelie, and the car prefab's
// wiring. The car is built in code with the default values unless a test says otherwise; time
// steps at a fixed 1/60 s, input is fed between frames as a platform would.
#include "game/controllers/runner_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/data/load_errors.h"
#include "engine/input/input_script.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween_service.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/garage_line_trigger.h"

#include "game/managers/game_manager.h"

// Readable vectors in failure messages.
namespace glm {
inline void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace glm

using engine::Vec3;
using game::controllers::RunnerController;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFramesPerTransition = 18;  // 0.3 s
// One frame's shift of a finger that moves `px` pixels on the default 720-pixel-wide screen.
float TouchShift(float px) { return kDt * (500.0f * (px / 720.0f)); }

// Euler angles as signed degrees (the transform reads them back in [0, 360)).
Vec3 Signed(Vec3 e) {
    for (int i = 0; i < 3; ++i)
        if (e[i] > 180) e[i] -= 360;
    return e;
}

// Every frame without a key starts a levelling tween and a held key a leaning one, each from where
// the newer tweens left the model: the lean closes in on its pose without ever sitting on it
// exactly while the input lasts. Within this much of a degree counts as there.
constexpr float kSettled = 0.02f;
// For the same reason, 0.3 s after the input ends the tween started then is done, but the ones
// started in the frames after it still carry a remainder of a few hundredths of a degree.
constexpr float kLeftAfterTransition = 0.03f;  // of the lean there was

::testing::AssertionResult NearPose(const Vec3& got, const Vec3& want, float tolerance = kSettled) {
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), Vec3(tolerance)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "lean (" << got.x << ", " << got.y << ", " << got.z << "), pose (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

// A car built in code: the path-following object, the steering object with the controller, and
// the model below it.
class Rig {
public:
    Rig() {
        car->transform().SetPosition({4, 0, 20});  // the band is local: the path's place must not matter
        steering->transform().SetParent(&car->transform(), engine::Reparent::KeepLocal);
        model->transform().SetParent(&steering->transform(), engine::Reparent::KeepLocal);
        runner = steering->AddComponent<RunnerController>();
        runner->SetModelToRotate(model);
        Frame();  // before its first frame the controller subscribes
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) rt.Frame(kDt);
    }
    engine::Input& In() { return rt.GetInput(); }
    float X() const { return steering->transform().LocalPosition().x; }
    Vec3 Lean() const { return Signed(model->transform().LocalEulerAngles()); }
    // The leaning model's angle from level, in degrees.
    float LeanAngle() const {
        // From the vector part: the cosine of w cannot tell a hundredth of a degree from level.
        const engine::Quat q = model->transform().LocalRotation();
        return glm::degrees(2.0f * std::asin(std::min(1.0f, glm::length(Vec3(q.x, q.y, q.z)))));
    }

    // Finger `id` goes down, then moves by `px` pixels in each of `frames` frames.
    void Drag(float px, int frames, int id = 0) {
        float& at = fingerX[id];
        if (!down[id]) {
            at = 360;
            In().FeedTouchDown(id, {at, 640});
            down[id] = true;
            Frame();
        }
        for (int i = 0; i < frames; ++i) {
            at += px;
            In().FeedTouchMove(id, {at, 640});
            Frame();
        }
    }
    void Lift(int id = 0) {
        In().FeedTouchUp(id, {fingerX[id], 640});
        down[id] = false;
    }

    // Sets an authored field through its data-file codec, as a scene would.
    void Author(const char* field, const nlohmann::json& value) {
        const engine::TypeInfo* type = engine::TypeRegistry::FindByTypeId(typeid(RunnerController));
        ASSERT_NE(type, nullptr);
        engine::LoadErrors errors;
        engine::LoadContext ctx;
        ctx.file = "test";
        ctx.errors = &errors;
        type->FindField(field)->load(type->componentAddress(runner), value, ctx, field);
        ASSERT_TRUE(errors.Empty()) << errors.list[0];
    }

    engine::Runtime rt{engine::RuntimeConfig{}};
    engine::GameObject* car = rt.CreateObject("Car");
    engine::GameObject* steering = rt.CreateObject("Steering");
    engine::GameObject* model = rt.CreateObject("Model");
    RunnerController* runner = nullptr;
    float fingerX[4] = {};
    bool down[4] = {};
};

const Vec3 kRightPose{0, 1.5f, -3};
const Vec3 kLeftPose{0, -1.5f, 3};
const Vec3 kLevel{0, 0, 0};

}  // namespace

// Until the level starts (or an authored binding enables it) nothing moves or leans the car;
// DisableControl stops it where it is, with no re-centring.
TEST(RunnerController, SteersOnlyWhileControlIsOn) {
    Rig t;
    t.In().FeedKey(engine::Key::Right, true);
    t.Drag(40, 30);
    EXPECT_EQ(t.steering->transform().LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(t.model->transform().LocalEulerAngles(), kLevel);
    EXPECT_EQ(t.rt.Get<engine::TweenService>().Count(), 0u);

    t.runner->EnableControl();
    t.Frame(30);
    const float steered = t.X();
    EXPECT_GT(steered, 1.0f);
    const Vec3 lean = t.Lean();
    EXPECT_TRUE(NearPose(lean, kRightPose));

    t.runner->DisableControl();
    t.Drag(-40, 30);
    t.In().FeedKey(engine::Key::Right, false);
    t.In().FeedKey(engine::Key::Left, true);
    t.Frame(30);
    EXPECT_EQ(t.X(), steered);
    EXPECT_TRUE(NearPose(t.Lean(), lean, 0.01f)) << "no levelling either";
}

// The game loop's level start gives control; the manager exists before the controller's first
// frame, as in a level scene.
TEST(RunnerController, LevelStartGivesControl) {
    engine::Runtime rt{engine::RuntimeConfig{}};
    auto* manager = rt.CreateObject("GameManager")->AddComponent<game::managers::GameManager>();
    engine::GameObject* steering = rt.CreateObject("Steering");
    steering->AddComponent<RunnerController>();
    rt.GetInput().FeedKey(engine::Key::Right, true);
    for (int i = 0; i < 10; ++i) rt.Frame(kDt);
    EXPECT_EQ(steering->transform().LocalPosition().x, 0.0f);
    manager->OnLevelStart.Raise();
    for (int i = 0; i < 10; ++i) rt.Frame(kDt);
    EXPECT_GT(steering->transform().LocalPosition().x, 0.0f);
}

// Whatever the input, the steering object stays within local X -3 .. 3, and a push held long
// enough brings it to the edge.
TEST(RunnerController, TheBandHoldsWhateverTheInput) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> push;  // one frame of input
        float edge;
    } cases[] = {
        {"a finger sweeping the whole screen right each frame", [](Rig& t) { t.Drag(720, 1); }, 3},
        {"a finger sweeping left", [](Rig& t) { t.Drag(-720, 1); }, -3},
        {"three fingers right", [](Rig& t) { t.Drag(200, 1, 0), t.Drag(200, 1, 1), t.Drag(200, 1, 2); }, 3},
        {"the right key held", [](Rig& t) { t.In().FeedKey(engine::Key::Right, true), t.Frame(); }, 3},
        {"the A key held", [](Rig& t) { t.In().FeedKey(engine::Key::A, true), t.Frame(); }, -3},
        {"the right key against a finger moving left",
         [](Rig& t) { t.In().FeedKey(engine::Key::Right, true), t.Drag(-300, 1); }, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        t.runner->EnableControl();
        for (int f = 0; f < 120; ++f) {
            c.push(t);
            ASSERT_LE(std::abs(t.X()), 3.0f) << "frame " << f;
        }
        EXPECT_EQ(t.X(), c.edge);
    }
}

// The touch step: each frame's movement shifts the car by its share of the screen width; more
// than 5 pixels leans the model toward that side, 5 or fewer lean nothing.
TEST(RunnerController, TouchMovesAndLeansPastFivePixels) {
    struct Case {
        float px;
        Vec3 pose;  // where the lean heads; level for none
    } cases[] = {{6, kRightPose}, {-6, kLeftPose}, {5, kLevel}, {-5, kLevel}, {0.5f, kLevel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << " px per frame");
        Rig t;
        t.runner->EnableControl();
        t.Drag(c.px, 30);
        EXPECT_NEAR(t.X(), 30 * TouchShift(c.px), 1e-4f);
        const Vec3 lean = t.Lean();
        if (c.pose == kLevel) {
            EXPECT_EQ(lean, kLevel);
            continue;
        }
        // The keyboard step levels every frame and the newer touch tween leads: the model
        // settles well over on the pose's side, never past it, along the pose's own axis.
        EXPECT_GT(lean.y / c.pose.y, 0.5f);
        EXPECT_LE(lean.y / c.pose.y, 1.0f);
        EXPECT_GT(lean.z / c.pose.z, 0.5f);
        EXPECT_LE(lean.z / c.pose.z, 1.0f);
        EXPECT_NEAR(lean.y / lean.z, c.pose.y / c.pose.z, 0.01f);
    }
}

TEST(RunnerController, LiftingTheFingerLevelsTheModelWithinTheTransition) {
    Rig t;
    t.runner->EnableControl();
    t.Drag(8, 30);
    const float leaning = t.LeanAngle();
    ASSERT_GT(leaning, 1.5f);
    const float x = t.X();
    t.Lift();
    float previous = leaning;
    for (int f = 0; f < kFramesPerTransition; ++f) {
        t.Frame();
        EXPECT_LE(t.LeanAngle(), previous + 1e-4f) << "frame " << f;
        previous = t.LeanAngle();
    }
    EXPECT_LT(t.LeanAngle(), kLeftAfterTransition * leaning) << "0.3 s after the lift";
    t.Frame(kFramesPerTransition);
    EXPECT_LT(t.LeanAngle(), 0.001f * leaning) << "0.6 s after the lift";
    EXPECT_EQ(t.X(), x) << "lifting does not move the car";
}

// The smoothed axis ramps up at 3 units per second, so the car reaches full speed after a third
// of a second; the raw axis leans it at once and levels it on release.
TEST(RunnerController, HeldKeyMovesAtUpToTenUnitsASecondAndLeans) {
    Rig t;
    t.runner->EnableControl();
    t.In().FeedKey(engine::Key::Right, true);
    float fastest = 0;
    for (int f = 0; f < 25; ++f) {  // about 1.7 units in the ramp, then full speed, short of the edge
        const float before = t.X();
        t.Frame();
        const float step = t.X() - before;
        EXPECT_GE(step, 0.0f);
        EXPECT_LE(step, 10 * kDt + 1e-5f) << "frame " << f;
        fastest = std::max(fastest, step);
    }
    EXPECT_NEAR(fastest, 10 * kDt, 1e-5f);
    EXPECT_TRUE(NearPose(t.Lean(), kRightPose));

    const float leaning = t.LeanAngle();
    t.In().FeedKey(engine::Key::Right, false);
    t.Frame(kFramesPerTransition);
    EXPECT_LT(t.LeanAngle(), kLeftAfterTransition * leaning) << "0.3 s after the release";
    t.Frame(kFramesPerTransition);
    EXPECT_LT(t.LeanAngle(), 0.001f * leaning) << "0.6 s after the release";
}

// The garage line and the drag-race preparation both take control away for good: the lean is
// cut off, the car slides back to the centre of the road and levels within 0.3 s, and later
// input does nothing.
TEST(RunnerController, TakingControlAwayRecentresTheCarForGood) {
    bool actionCalled = false;
    struct Case {
        const char* name;
        std::function<void()> raise;
    } cases[] = {
        {"garage line", [] { game::GarageLineTrigger::OnGarageLineCross.Raise(); }},
        {"drag-race preparation",
         [&actionCalled] {
             game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action([&actionCalled] { actionCalled = true; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig t;
        t.runner->EnableControl();
        t.Drag(6, 36);  // 36 frames of 6 pixels: X = 2.5
        ASSERT_NEAR(t.X(), 2.5f, 1e-4f);
        ASSERT_GT(t.LeanAngle(), 1.0f);

        c.raise();
        // The lean tweens are cut off: only the slide to the centre and the levelling are left.
        EXPECT_EQ(t.rt.Get<engine::TweenService>().Count(), 2u);
        float x = t.X(), lean = t.LeanAngle();
        for (int f = 0; f < kFramesPerTransition; ++f) {
            t.Drag(40, 1);  // the finger goes on pushing right
            EXPECT_LE(t.X(), x) << "frame " << f;
            EXPECT_LE(t.LeanAngle(), lean + 1e-4f) << "frame " << f;
            x = t.X();
            lean = t.LeanAngle();
        }
        EXPECT_EQ(t.steering->transform().LocalPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(t.model->transform().LocalEulerAngles(), kLevel);

        t.In().FeedKey(engine::Key::Right, true);
        t.Drag(40, 30);
        EXPECT_EQ(t.steering->transform().LocalPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(t.model->transform().LocalEulerAngles(), kLevel);
    }
    EXPECT_FALSE(actionCalled) << "the race's start action belongs to the countdown";
}

// At the drag-race start the nose rises for 0.5 s, stays up until 1.5 s, and is down at 2 s.
TEST(RunnerController, WheelieRisesHoldsAndComesDown) {
    Rig t;
    t.Author("_wheelieRotation", nlohmann::json::array({-8, 0, 0}));
    // Steered, then taken to the drag strip, as in a level.
    t.runner->EnableControl();
    t.Drag(-10, 10);
    game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action{});
    t.Frame(30);
    ASSERT_EQ(t.model->transform().LocalEulerAngles(), kLevel);

    game::DragRaceTrigger::OnDragRaceStart.Raise();
    const Vec3 top{352, 0, 0};
    t.Frame(29);
    EXPECT_NE(t.model->transform().LocalEulerAngles(), top);
    t.Frame(1);  // 0.5 s
    EXPECT_EQ(t.model->transform().LocalEulerAngles(), top);
    for (int f = 30; f < 90; ++f) {
        t.Frame();
        EXPECT_EQ(t.model->transform().LocalEulerAngles(), top) << "frame " << f;
    }
    t.Frame(29);
    EXPECT_GT(t.LeanAngle(), 0.0f);
    t.Frame(1);  // 2 s
    EXPECT_EQ(t.model->transform().LocalEulerAngles(), kLevel);
    t.In().FeedKey(engine::Key::Left, true);
    t.Frame(30);
    EXPECT_EQ(t.steering->transform().LocalPosition(), Vec3(0, 0, 0)) << "control stays off";
}

// The two steps keep their own positions: the keys move the object, the touches build up
// _xPosition, so a finger that moves after the keys puts the car back where touches last had it.
TEST(RunnerController, TouchSteeringKeepsItsOwnPosition) {
    Rig t;
    t.runner->EnableControl();
    t.Drag(6, 12);
    const float touched = t.X();
    t.Lift();
    t.In().FeedKey(engine::Key::Left, true);
    t.Frame(30);
    t.In().FeedKey(engine::Key::Left, false);
    t.Frame(30);
    ASSERT_LT(t.X(), -1.0f);
    t.Drag(6, 1);
    EXPECT_NEAR(t.X(), touched + TouchShift(6), 1e-5f);
}

// Desktop: the platform reports a mouse drag as touch 0, and it steers as a finger does.
TEST(RunnerController, MouseDragSteersLikeAFinger) {
    float fingerX = 0;
    Vec3 fingerLean;
    {
        Rig t;
        t.runner->EnableControl();
        t.Drag(7, 20);
        fingerX = t.X();
        fingerLean = t.Lean();
    }
    Rig m;
    m.In().SetMouseDragAsTouch(true);
    m.runner->EnableControl();
    float at = 360;
    m.In().FeedPointerDown({at, 640});
    m.Frame();
    for (int i = 0; i < 20; ++i) {
        m.In().FeedPointerMove({at += 7, 640});
        m.Frame();
    }
    EXPECT_GT(fingerX, 0.5f);
    EXPECT_EQ(m.X(), fingerX);
    EXPECT_EQ(m.Lean(), fingerLean);
}

// The static events outlive every scene: a destroyed controller must leave none of its handlers
// behind, or the next raise would call into freed memory.
TEST(RunnerController, DestroyedControllerLeavesTheEvents) {
    Rig t;
    const int garage = game::GarageLineTrigger::OnGarageLineCross.SubscriberCount();
    const int prep = game::DragRaceTrigger::OnDragRacePreparation.SubscriberCount();
    const int start = game::DragRaceTrigger::OnDragRaceStart.SubscriberCount();
    t.rt.Destroy(t.steering);
    t.Frame();
    EXPECT_EQ(game::GarageLineTrigger::OnGarageLineCross.SubscriberCount(), garage - 1);
    EXPECT_EQ(game::DragRaceTrigger::OnDragRacePreparation.SubscriberCount(), prep - 1);
    EXPECT_EQ(game::DragRaceTrigger::OnDragRaceStart.SubscriberCount(), start - 1);
}

// The player car prefab: the steering object carries the controller and leans the model, and an
// input script drives it as a headless run would.
TEST(RunnerPrefab, SteeringObjectLeansTheModelFromAScript) {
    engine::Runtime rt{engine::RuntimeConfig{TUNERUN_CONTENT_DIR}};
    engine::LoadErrors errors;
    engine::GameObject* prefab = rt.LoadPrefab("prefabs/player_car.json", errors, "test");
    ASSERT_NE(prefab, nullptr) << (errors.Empty() ? "" : errors.list[0]);
    engine::GameObject* car = rt.Instantiate(*prefab);
    engine::Transform* steering = car->transform().Find("Steering");
    engine::Transform* model = car->transform().Find("Steering/Model");
    ASSERT_TRUE(steering && model);
    auto* runner = steering->gameObject().GetComponent<RunnerController>();
    ASSERT_NE(runner, nullptr);

    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(script.LoadFromString(R"([{"t": 0.1, "drag": {"from": [0.5, 0.5], "to": [0.2, 0.5], "seconds": 0.5}},
                                          {"t": 1.0, "key": "d", "down": true}])",
                                      "steer.json", &error))
        << error;
    int frame = 0;
    auto runUntil = [&](double end) {
        for (; frame * double(kDt) < end - 1e-9; ++frame) {
            if (frame == 1) runner->EnableControl();
            script.Apply(frame * double(kDt), rt.GetInput());
            rt.Frame(kDt, frame * double(kDt));
        }
    };
    runUntil(0.5);
    EXPECT_LT(steering->LocalPosition().x, -1.0f);
    EXPECT_GT(Signed(model->LocalEulerAngles()).z, 1.0f) << "leaning left";
    runUntil(2.0);
    EXPECT_GT(steering->LocalPosition().x, 0.0f);
    EXPECT_TRUE(NearPose(Signed(model->LocalEulerAngles()), kRightPose));
}
