// Virtual cameras and the brain: the follow offset lives in the target's space, the live camera
// follows priority (ties to the most recently enabled), switches blend by time with an ease in
// and out and end exactly on the new pose, damping is the same at any frame rate.
#include <gtest/gtest.h>

#include "engine/camera/camera_brain.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

void ExpectVecNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        GameObject* main = rt.CreateObject("Main Camera");
        main->SetTag("MainCamera");
        cam = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        target = rt.CreateObject("Car");
    }
    VirtualCamera* AddVcam(const std::string& name, int priority, GameObject* follow = nullptr) {
        GameObject* o = rt.CreateObject(name);
        auto* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        v->SetFollow(follow);
        return v;
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) rt.Frame(dt);
    }
    Vec3 CamPos() const { return cam->transform().Position(); }

    Runtime rt{RuntimeConfig{}};
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    GameObject* target = nullptr;
};

}  // namespace

TEST_F(CameraTest, FollowOffsetIsTakenInTheTargetsSpace) {
    struct Case {
        Vec3 targetEuler;
        FollowBinding binding;
        Vec3 want;
    };
    // Target at (10, 0, 0), offset 2 up and 5 behind. A turn of 90° about Y takes +Z to +X, so
    // "behind" becomes -X.
    const Case cases[] = {
        {{0, 0, 0}, FollowBinding::LockToTarget, {10, 2, -5}},
        {{0, 90, 0}, FollowBinding::LockToTarget, {5, 2, 0}},
        {{0, 180, 0}, FollowBinding::LockToTarget, {10, 2, 5}},
        {{0, 90, 0}, FollowBinding::WorldSpace, {10, 2, -5}},
        // Pitched nose-down by 90°: the full rotation swings "up" to face forward...
        {{90, 0, 0}, FollowBinding::LockToTarget, {10, 5, 2}},
        // ...while the world-up binding keeps only the heading (none here, so no turn).
        {{30, 90, 0}, FollowBinding::LockToTargetWithWorldUp, {5, 2, 0}},
    };
    VirtualCamera* v = AddVcam("Player Cam", 10, target);
    v->SetFollowOffset({0, 2, -5});
    target->transform().SetPosition({10, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << c.targetEuler.x << "," << c.targetEuler.y);
        target->transform().SetEulerAngles(c.targetEuler);
        v->Body().binding = c.binding;
        Frames(1);
        ExpectVecNear(CamPos(), c.want);
    }
}

TEST_F(CameraTest, AimModesGiveTheMainCameraItsRotation) {
    VirtualCamera* v = AddVcam("Cam", 10, target);
    v->SetFollowOffset({0, 0, -4});
    v->SetLocalEulerAngles({10, 0, 0});
    target->transform().SetEulerAngles({0, 90, 0});

    v->SetAim(CameraAim::None);  // the camera object's own rotation, whatever the target does
    Frames(1);
    ExpectVecNear(cam->transform().EulerAngles(), {10, 0, 0});

    v->SetAim(CameraAim::FollowRotation);  // the same rotation, taken in the target's space
    Frames(1);
    ExpectVecNear(cam->transform().EulerAngles(), {10, 90, 0});

    v->SetAim(CameraAim::LookAt);
    v->SetAimOffset({0, 1, 0});  // a point 1 m above the target
    Frames(1);
    const Vec3 want = glm::normalize(Vec3(0, 1, 0) - CamPos());
    ExpectVecNear(cam->transform().Forward(), want);
}

TEST_F(CameraTest, LiveCameraFollowsPriorityAndTiesGoToTheMostRecentlyEnabled) {
    VirtualCamera* a = AddVcam("A", 10);
    VirtualCamera* b = AddVcam("B", 5);
    brain->SetStyle(BlendStyle::Cut);
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), a);
    b->SetPriority(15);
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), b);
    b->SetPriority(10);  // a tie: B was enabled after A
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), b);
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);  // now A is the most recently enabled
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), a);
    a->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), b);
}

TEST_F(CameraTest, SwitchBlendsWithEaseInOutAndEndsExactlyOnTheNewPose) {
    VirtualCamera* a = AddVcam("A", 10);
    VirtualCamera* b = AddVcam("B", 5);
    a->transform().SetPosition({0, 0, 0});
    a->SetFieldOfView(60);
    b->transform().SetPosition({10, 0, 0});
    b->transform().SetEulerAngles({0, 90, 0});
    b->SetFieldOfView(40);
    brain->SetDefaultBlend(1.0f);
    Frames(1);  // the first camera is a cut
    ExpectVecNear(CamPos(), {0, 0, 0});
    EXPECT_FALSE(brain->IsBlending());

    b->SetPriority(20);
    Frames(1);  // the switch frame still shows the old pose
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->LiveCamera(), b);
    ExpectVecNear(CamPos(), {0, 0, 0});
    Frames(15);  // a quarter of the way: eased, so well short of a quarter of the distance
    EXPECT_NEAR(CamPos().x, 10 * 0.15625f, 1e-3f);
    Frames(15);  // half-way in time is half-way in distance, turn and field of view
    EXPECT_NEAR(CamPos().x, 5, 1e-3f);
    EXPECT_NEAR(cam->FieldOfView(), 50, 1e-3f);
    EXPECT_NEAR(cam->transform().EulerAngles().y, 45, 1e-2f);
    Frames(31);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CamPos(), Vec3(10, 0, 0));
    EXPECT_EQ(cam->FieldOfView(), 40.0f);
}

// A camera's own blend-in time decides how the brain goes to it: 0 is a cut (the picture is the
// new camera's from the switch frame on), a time is a blend of that length, and going back to a
// camera without one takes the brain's default again.
TEST_F(CameraTest, ACamerasOwnBlendInTimeOverridesTheDefault) {
    VirtualCamera* a = AddVcam("A", 10);
    VirtualCamera* b = AddVcam("B", 5);
    a->transform().SetPosition({0, 0, 0});
    b->transform().SetPosition({10, 0, 0});
    brain->SetDefaultBlend(1.0f);
    brain->SetStyle(BlendStyle::Linear);
    Frames(1);

    b->SetBlendIn(0);
    b->SetPriority(20);
    Frames(1);
    EXPECT_FALSE(brain->IsBlending()) << "a blend-in of 0 cuts";
    ExpectVecNear(CamPos(), {10, 0, 0});

    a->SetPriority(30);  // back to A, which has no time of its own: the default second
    Frames(31);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(CamPos().x, 5, 1e-3f);

    b->SetBlendIn(0.5f);
    Frames(60);
    b->SetPriority(40);
    Frames(1 + 15);  // half of B's half second
    EXPECT_NEAR(CamPos().x, 5, 1e-3f);
    Frames(16);
    EXPECT_FALSE(brain->IsBlending());
    ExpectVecNear(CamPos(), {10, 0, 0});
}

// A camera with obstacle layers stands in front of the first collider on them between its target
// and where its body would put it, a margin short; a collider on another layer, or a target
// inside the obstacle, changes nothing; once the way is clear it goes back to its place.
TEST_F(CameraTest, ObstacleLayersKeepTheCameraInFrontOfTheirColliders) {
    constexpr int kObstacleLayer = 9;
    VirtualCamera* v = AddVcam("V", 10, target);
    v->SetFollowOffset({0, 0, -10});
    v->SetObstacleOrigin({0, 0, 0});
    v->SetObstacleMargin(0.5f);
    v->SetObstacleLayers(1u << kObstacleLayer);
    GameObject* wall = rt.CreateObject("Wall");  // a wall 1 m thick across the way, 4 m behind
    auto* box = wall->AddComponent<BoxCollider>();
    box->SetSize({10, 10, 1});
    wall->transform().SetPosition({0, 0, -4});
    struct Case {
        const char* what;
        int layer;
        Vec3 target;
        float wantZ;
    };
    const Case cases[] = {
        {"the wall on another layer", 0, {0, 0, 0}, -10},
        {"in front of the wall's near face, less the margin", kObstacleLayer, {0, 0, 0}, -3},
        {"the target inside the wall sees nothing to avoid", kObstacleLayer, {0, 0, -4}, -14},
        {"the wall behind the camera's place", kObstacleLayer, {0, 0, 12}, 2},
        {"a face just past the camera's place: kept a margin off it", kObstacleLayer, {0, 0, 6.6f}, -3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wall->SetLayer(c.layer);
        target->transform().SetPosition(c.target);
        Frames(1);
        EXPECT_NEAR(CamPos().z, c.wantZ, 1e-3f);
        EXPECT_NEAR(v->TargetPose().position.z, c.wantZ, 1e-3f);
    }
}

TEST_F(CameraTest, BlendFollowsBothCamerasWhileTheyMove) {
    VirtualCamera* a = AddVcam("A", 10, target);
    VirtualCamera* b = AddVcam("B", 5, target);
    a->SetFollowOffset({0, 0, 0});
    b->SetFollowOffset({0, 0, 10});
    brain->SetStyle(BlendStyle::Linear);
    Frames(1);
    b->SetPriority(20);
    Frames(30);  // the next frame is half-way
    // The car has moved on; the blend is between where both cameras are now.
    target->transform().SetPosition({0, 0, 100});
    rt.Frame(0);
    EXPECT_NEAR(CamPos().z, 105, 1e-3f);
}

TEST_F(CameraTest, TimeScaleZeroHoldsTheBlend) {
    VirtualCamera* a = AddVcam("A", 10);
    VirtualCamera* b = AddVcam("B", 5);
    b->transform().SetPosition({10, 0, 0});
    Frames(1);
    b->SetPriority(20);
    Frames(31);
    rt.SetTimeScale(0);
    Frames(1);  // shows the time the last frame at full speed reached
    const float x = CamPos().x;
    Frames(30);
    EXPECT_NEAR(CamPos().x, x, 1e-4f);
    EXPECT_TRUE(brain->IsBlending());
    (void)a;
}

TEST_F(CameraTest, DampingClosesTheGapInItsTimeAtAnyFrameRate) {
    VirtualCamera* v = AddVcam("Cam", 10, target);
    v->SetFollowOffset({0, 0, 0});
    v->Body().damping = 0.5f;
    Frames(1);
    target->transform().SetPosition({10, 0, 0});
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        target->transform().SetPosition({0, 0, 0});
        v->SetEnabled(false);
        v->SetEnabled(true);  // re-enabled: snaps to the target
        Frames(1, dt);
        EXPECT_EQ(CamPos(), Vec3(0, 0, 0));
        target->transform().SetPosition({10, 0, 0});
        Frames(int(std::lround(0.5f / dt)), dt);
        EXPECT_NEAR(CamPos().x, 9.9f, 0.02f);  // 99% of the way in the damping time
    }
    v->Body().damping = 0;  // rigid
    target->transform().SetPosition({-3, 0, 0});
    Frames(1);
    EXPECT_EQ(CamPos(), Vec3(-3, 0, 0));
}

TEST(CameraBlend, WeightCurves) {
    struct Case {
        BlendStyle style;
        float f, want;
    };
    const Case cases[] = {
        {BlendStyle::EaseInOut, 0, 0},      {BlendStyle::EaseInOut, 0.5f, 0.5f}, {BlendStyle::EaseInOut, 1, 1},
        {BlendStyle::EaseInOut, 0.25f, 0.15625f}, {BlendStyle::EaseInOut, 2, 1},  {BlendStyle::Linear, 0.25f, 0.25f},
        {BlendStyle::Linear, -1, 0},        {BlendStyle::Cut, 0, 1},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(BlendWeight(c.style, c.f), c.want) << int(c.style) << " at " << c.f;
}

TEST(CameraScene, AuthoredCamerasDriveTheMainCamera) {
    testsupport::ContentRuntime content;
    content.Write("scenes/s.json", R"({"name": "Level", "objects": [
      {"name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera"}, {"type": "CameraBrain", "_defaultBlend": 0.5, "_blendStyle": "linear"}]},
      {"name": "Car", "position": [0, 0, 20], "rotation": [0, 90, 0]},
      {"name": "PlayerCam", "rotation": [20, 0, 0], "components": [{"type": "VirtualCamera", "_follow": "Car",
        "_body": {"followOffset": [0, 3, -6], "binding": "lockToTargetWithWorldUp"},
        "_aim": "followRotation", "_fieldOfView": 50, "_priority": 10}]}]})");
    Runtime& rt = content.Start({"scenes/s.json"});
    ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    rt.Frame(kDt);
    GameObject* main = rt.FindObject("Main Camera");
    EXPECT_EQ(main->GetComponent<CameraBrain>()->LiveCamera(), rt.FindObject("PlayerCam")->GetComponent<VirtualCamera>());
    EXPECT_FLOAT_EQ(main->GetComponent<CameraBrain>()->DefaultBlend(), 0.5f);
    ExpectVecNear(main->transform().Position(), {-6, 3, 20});
    ExpectVecNear(main->transform().EulerAngles(), {20, 90, 0});
    EXPECT_EQ(main->GetComponent<Camera>()->FieldOfView(), 50.0f);
}
