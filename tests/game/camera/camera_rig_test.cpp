// The player camera, the drag-race camera and the switcher on a small rig: presets at creation,
// the three transition channels (timing, restarts, plain-number rotation, time scale 0), the
// nitro widening and its overlap, the drift swing, the garage's lower camera, the priorities at
// the drag strip and the drag finish line, and the race camera's point between the cars.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/runtime/runtime.h"
#include "game/camera/camera_transition.h"
#include "game/finales/drag_line_trigger.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage.h"
#include "game/camera/virtual_camera_manager.h"
#include "game/pickups/nitro.h"
#include "support/content_runtime.h"

using engine::Vec3;
using game::camera::CMTransitionController;

namespace {

const char* kRig = R"({"name": "L", "objects": [
  {"name": "Car"},
  {"name": "Cameras", "components": [
    {"type": "VirtualCameraManager", "_playerCam": "Cameras/PlayerCam", "_dragCam": "Cameras/DragCam"}],
   "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "_defaultBlend": 0.5}]},
    {"name": "PlayerCam", "components": [
      {"type": "VirtualCamera", "_follow": "Car", "_aim": "followRotation"},
      {"type": "CMTransitionController"},
      {"type": "PlayerCamController", "_cmCredentialsSo": "data/player.json"}]},
    {"name": "DragCam", "components": [
      {"type": "VirtualCamera", "_follow": "Car", "_aim": "lookAt"},
      {"type": "DragCamController", "_cmCredentialsSo": "data/drag.json"}]}]}
]})";

struct Rig : ::testing::Test {
    Rig() {
        c.Write("data/player.json", R"({"type": "CMCredentialsSO", "_followOffset": [0, 4, -8], "_rotation": [14, 0, 0], "_fov": 60})");
        c.Write("data/drag.json", R"({"type": "CMCredentialsSO", "_followOffset": [-6, 2, 8], "_rotation": [10, 150, 0], "_fov": 50})");
        c.Write("scenes/l.json", kRig);
        c.Start({"scenes/l.json"});
        EXPECT_TRUE(c.Load(0).empty());
        c.Frame();
    }
    engine::VirtualCamera* Cam(const char* name) {
        return c.Rt().FindObject(std::string("L/Cameras/") + name)->GetComponent<engine::VirtualCamera>();
    }
    CMTransitionController* Transitions() {
        return c.Rt().FindObject("L/Cameras/PlayerCam")->GetComponent<CMTransitionController>();
    }
    engine::VirtualCamera* Live() {
        return c.Rt().FindObject("L/Cameras/Main Camera")->GetComponent<engine::CameraBrain>()->LiveCamera();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) c.Frame();
    }

    testsupport::ContentRuntime c;
};

TEST_F(Rig, EachCameraTakesItsPresetAtCreation) {
    for (const auto& [name, offset, euler, fov] :
         {std::tuple{"PlayerCam", Vec3(0, 4, -8), Vec3(14, 0, 0), 60.0f}, {"DragCam", Vec3(-6, 2, 8), Vec3(10, 150, 0), 50.0f}}) {
        SCOPED_TRACE(name);
        engine::VirtualCamera* cam = Cam(name);
        EXPECT_EQ(cam->FollowOffset(), offset);
        const Vec3 e = cam->LocalEulerAngles();
        EXPECT_NEAR(e.x, euler.x, 1e-3f);
        EXPECT_NEAR(e.y, euler.y, 1e-3f);
        EXPECT_EQ(cam->FieldOfView(), fov);
    }
}

// A 1 s change at 60 frames per second: the first frame applies the start, then the value grows
// with game time, and the frame after the time runs out writes the exact target and stops.
TEST_F(Rig, AChannelStartsFromNowGrowsLinearlyAndEndsExactlyOnTarget) {
    CMTransitionController* t = Transitions();
    engine::VirtualCamera* cam = Cam("PlayerCam");
    t->ChangeFOV(90, 1.0f);
    c.Frame();
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 60);
    Frames(30);
    EXPECT_NEAR(cam->FieldOfView(), 75, 0.01f);
    Frames(29);
    EXPECT_NEAR(cam->FieldOfView(), 89.5f, 0.01f);
    EXPECT_TRUE(t->IsChangingFOV());
    Frames(2);  // the last step of the ramp, then the exact target
    EXPECT_EQ(cam->FieldOfView(), 90);
    EXPECT_FALSE(t->IsChangingFOV());
    EXPECT_EQ(cam->FollowOffset(), Vec3(0, 4, -8)) << "the other channels stayed idle";
}

TEST_F(Rig, AChangeMidwayRestartsFromTheValueReachedWithTheNewDurationInFull) {
    CMTransitionController* t = Transitions();
    engine::VirtualCamera* cam = Cam("PlayerCam");
    t->ChangeFollowOffset({0, 8, -8}, 1.0f);
    Frames(31);  // halfway: y = 6
    EXPECT_NEAR(cam->FollowOffset().y, 6, 0.01f);
    t->ChangeFollowOffset({0, 2, -8}, 2.0f);
    c.Frame();
    EXPECT_NEAR(cam->FollowOffset().y, 6, 0.01f) << "the new change starts where the old one stood";
    Frames(60);
    EXPECT_NEAR(cam->FollowOffset().y, 4, 0.01f) << "halfway through the new two seconds";
    Frames(61);
    EXPECT_EQ(cam->FollowOffset(), Vec3(0, 2, -8));
}

TEST_F(Rig, RotationMovesTheAnglesAsPlainNumbers) {
    CMTransitionController* t = Transitions();
    engine::GameObject* cam = c.Rt().FindObject("L/Cameras/PlayerCam");
    cam->transform().SetLocalEulerAngles({0, 350, 0});
    t->ChangeRotation({0, 10, 0}, 1.0f);
    Frames(31);
    EXPECT_NEAR(cam->transform().LocalEulerAngles().y, 180, 0.1f) << "350 to 10 goes back through 180";
    Frames(31);
    EXPECT_NEAR(cam->transform().LocalEulerAngles().y, 10, 1e-3f);
    EXPECT_FALSE(t->IsChangingRotation());
}

TEST_F(Rig, ZeroDurationAppliesTheTargetNextFrameAndTimeScaleZeroFreezes) {
    CMTransitionController* t = Transitions();
    engine::VirtualCamera* cam = Cam("PlayerCam");
    t->ChangeFOV(45, 0);
    c.Frame();
    EXPECT_EQ(cam->FieldOfView(), 45);
    EXPECT_FALSE(t->IsChangingFOV());

    t->ChangeFOV(75, 1.0f);
    Frames(31);
    c.Rt().SetTimeScale(0);
    c.Frame();  // applies the step the last running frame counted
    const float reached = cam->FieldOfView();
    Frames(120);
    EXPECT_EQ(cam->FieldOfView(), reached);
    EXPECT_TRUE(t->IsChangingFOV());
    c.Rt().SetTimeScale(1);
    Frames(40);
    EXPECT_EQ(cam->FieldOfView(), 75);
}

// Nitro (2 s, 70 degrees): 0.5 s out to 70, held, and 2 s after the pickup 0.5 s back.
TEST_F(Rig, NitroWidensTheLensForTheBoostAndReturnsToThePickupsValue) {
    engine::VirtualCamera* cam = Cam("PlayerCam");
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    Frames(32);
    EXPECT_EQ(cam->FieldOfView(), 70);
    Frames(90);  // 2.03 s after the pickup: returning
    EXPECT_LT(cam->FieldOfView(), 70);
    EXPECT_GT(cam->FieldOfView(), 60);
    Frames(40);
    EXPECT_EQ(cam->FieldOfView(), 60);
}

// A second pickup during the widening records the lens of its moment and, ending last, leaves it.
TEST_F(Rig, ASecondPickupDuringTheWideningRestoresWhatItRecorded) {
    engine::VirtualCamera* cam = Cam("PlayerCam");
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    Frames(16);
    const float recorded = cam->FieldOfView();
    EXPECT_GT(recorded, 60);
    EXPECT_LT(recorded, 70);
    game::NOS::OnNOSCollection.Raise(2.0f, 70.0f, 1.5f);
    Frames(4 * 60);
    EXPECT_NEAR(cam->FieldOfView(), recorded, 1e-4f);
}

// The drift swings the follow offset and turns the camera to look at the car itself (at once);
// rotation and field of view stay. The garage brings the follow offset down in its own time.
TEST_F(Rig, TheDriftSwingsTheFollowOffsetAndLooksAtTheCarAndTheGarageBringsTheCameraDown) {
    engine::VirtualCamera* cam = Cam("PlayerCam");
    cam->SetAimOffset({0, 0.9f, 3.5f});
    game::DriftTrigger::OnDriftingCameraAngle.Raise(Vec3(6, 3, 6), 1.0f);
    Frames(2);
    EXPECT_EQ(cam->AimOffset(), Vec3(0, 0.9f, 0));
    Frames(60);
    EXPECT_EQ(cam->FollowOffset(), Vec3(6, 3, 6));
    EXPECT_EQ(cam->FieldOfView(), 60);
    EXPECT_NEAR(cam->LocalEulerAngles().x, 14, 1e-3f);

    game::Garage::OnGarageCameraAngle.Raise(Vec3(0, 2, -7), 0.5f);
    Frames(16);
    EXPECT_NEAR(cam->FollowOffset().y, 2.5f, 0.05f) << "half-way";
    Frames(16);
    EXPECT_EQ(cam->FollowOffset(), Vec3(0, 2, -7));
}

// The race camera's point stands half-way between the two cars while they are close, and no
// further than its lead limit ahead of the trailing one (on the line between them) when they
// spread, whichever of them leads.
TEST(RaceCameraTarget, StandsBetweenTheCarsAndNoFurtherThanItsLimitAheadOfTheTrailingOne) {
    testsupport::ContentRuntime c;
    c.Write("scenes/s.json", R"({"name": "S", "objects": [
      {"name": "Car"}, {"name": "Opponent"},
      {"name": "Point", "components": [{"type": "RaceCameraTarget", "_playerCar": "Car", "_opponent": "Opponent", "_leadLimit": 5}]}]})");
    c.Start({"scenes/s.json"});
    ASSERT_TRUE(c.Load(0).empty());
    struct Case {
        float car, opponent;  // along the strip (+Z)
        float want;
    };
    // The opponent's lane is 4 m to the left of the car's.
    for (const Case k : {Case{10, 10, 10}, Case{18, 10, 14}, Case{30, 10, 15}, Case{10, 50, 15}}) {
        SCOPED_TRACE(std::to_string(k.car) + " and " + std::to_string(k.opponent));
        c.Rt().FindObject("S/Car")->transform().SetPosition({0, 0, k.car});
        c.Rt().FindObject("S/Opponent")->transform().SetPosition({-4, 0, k.opponent});
        c.Frame();
        const Vec3 p = c.Rt().FindObject("S/Point")->transform().Position();
        EXPECT_NEAR(p.z, k.want, 1e-4f);
        // On the line between the two: across by as much as along.
        const float along = (p.z - std::min(k.car, k.opponent)) / std::abs(k.car - k.opponent + 1e-9f);
        const float trailingX = k.car < k.opponent ? 0.0f : -4.0f, leadingX = -4.0f - trailingX;
        EXPECT_NEAR(p.x, k.car == k.opponent ? -2.0f : trailingX + (leadingX - trailingX) * along, 1e-4f);
    }
}

TEST_F(Rig, TheDragCameraIsLiveFromTheStripToTheFinishLine) {
    using game::managers::VirtualCameraManager;
    auto priorities = [&] { return std::pair{Cam("PlayerCam")->Priority(), Cam("DragCam")->Priority()}; };
    EXPECT_EQ(priorities(), std::pair(10, 5));
    EXPECT_EQ(Live(), Cam("PlayerCam"));
    game::DragRaceTrigger::OnDragRacePreparation.Raise(engine::Action([] {}));
    c.Frame();
    EXPECT_EQ(priorities(), std::pair(5, 10));
    EXPECT_EQ(Live(), Cam("DragCam"));
    game::DragLineTrigger::OnDragLineCross.Raise();
    c.Frame();
    EXPECT_EQ(priorities(), std::pair(10, 5));
    EXPECT_EQ(Live(), Cam("PlayerCam"));
    game::DragLineTrigger::OnDragLineCross.Raise();  // again: the same priorities
    EXPECT_EQ(priorities(), std::pair(10, 5));
}

}  // namespace
