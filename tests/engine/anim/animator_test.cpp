// The animation controller: a garage door authored in a scene file waits closed, opens on the
// trigger "Open" over its clip and holds the open pose; triggers wait for a transition that
// wants them; exit-time transitions chain states; looping clips wrap.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

class AnimatorTest : public ::testing::Test {
protected:
    void Load(const std::string& sceneJson) {
        content.Write("scenes/s.json", sceneJson);
        rt = &content.Start({"scenes/s.json"});
        ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt->Frame(kDt);
    }
    testsupport::ContentRuntime content;
    Runtime* rt = nullptr;
};

// The door swings up about its hinge by 90° and rises 0.5 m over one second.
const char* kGarage = R"({"name": "Garage", "objects": [{"name": "Garage",
  "components": [{"type": "Animator", "_defaultState": "Closed",
    "_clips": [{"name": "DoorOpen", "length": 1, "curves": [
        {"path": "Hinge/Door", "property": "localEulerAngles",
         "keys": [{"time": 1, "value": [-90, 0, 0]}, {"time": 0, "value": [0, 0, 0]}]},
        {"path": "Hinge/Door", "property": "localPosition",
         "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 1.5, 0]}]}]}],
    "_states": [{"name": "Closed"}, {"name": "Opening", "clip": "DoorOpen"}, {"name": "Open"}],
    "_transitions": [{"from": "Closed", "to": "Opening", "trigger": "Open"},
                     {"from": "Opening", "to": "Open", "exitTime": 1}]}],
  "children": [{"name": "Hinge", "children": [{"name": "Door", "position": [0, 1, 0]}]}]}]})";

}  // namespace

TEST_F(AnimatorTest, GarageDoorOpensOnTheTriggerAndStaysOpen) {
    Load(kGarage);
    auto* anim = rt->FindObject("Garage")->GetComponent<Animator>();
    Transform& door = rt->FindObject("Door")->transform();
    Frames(30);
    EXPECT_EQ(anim->CurrentStateName(), "Closed");
    EXPECT_EQ(door.LocalEulerAngles(), Vec3(0, 0, 0));

    // By its precomputed identifier, as the game sets it.
    static const int kOpen = Animator::StringToHash("Open");
    anim->SetTrigger(kOpen);
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Opening");
    EXPECT_FALSE(anim->IsTriggerSet("Open"));
    EXPECT_EQ(door.LocalPosition(), Vec3(0, 1, 0));  // the clip starts at its first frame
    Frames(30);
    EXPECT_NEAR(door.LocalEulerAngles().x, 315, 0.01f);  // -45, read back in [0, 360)
    EXPECT_NEAR(door.LocalPosition().y, 1.25f, 1e-4f);
    Frames(40);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_EQ(door.LocalEulerAngles(), Vec3(270, 0, 0));
    EXPECT_EQ(door.LocalPosition(), Vec3(0, 1.5f, 0));

    // Crossing the line again sets the trigger again; the open door does not move.
    anim->SetTrigger("Open");
    Frames(60);
    EXPECT_EQ(anim->CurrentStateName(), "Open");
    EXPECT_EQ(door.LocalPosition(), Vec3(0, 1.5f, 0));
}

TEST_F(AnimatorTest, ATriggerWaitsForATransitionThatWantsIt) {
    Load(kGarage);
    auto* anim = rt->FindObject("Garage")->GetComponent<Animator>();
    anim->SetTrigger("Nothing");
    Frames(2);
    EXPECT_TRUE(anim->IsTriggerSet("Nothing"));
    anim->ResetTrigger("Nothing");
    EXPECT_FALSE(anim->IsTriggerSet("Nothing"));
    // Set while the object is off: taken when it runs again.
    rt->FindObject("Garage")->SetActive(false);
    anim->SetTrigger("Open");
    Frames(5);
    EXPECT_EQ(anim->CurrentStateName(), "Closed");
    rt->FindObject("Garage")->SetActive(true);
    Frames(1);
    EXPECT_EQ(anim->CurrentStateName(), "Opening");
}

TEST_F(AnimatorTest, LoopingClipWrapsAndTimeScaleScalesIt) {
    Load(R"({"name": "Sign", "objects": [{"name": "Sign", "components": [{"type": "Animator",
        "_clips": [{"name": "Bob", "loop": true, "curves": [{"path": "", "property": "localPosition",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]}],
        "_states": [{"name": "Bobbing", "clip": "Bob"}]}]}]})");
    Transform& t = rt->FindObject("Sign")->transform();
    Frames(1 + 90);  // the first frame enters at time 0; 1.5 s later the clip is half-way again
    EXPECT_NEAR(t.LocalPosition().y, 1, 1e-3f);
    rt->SetTimeScale(0.5f);
    Frames(30);  // a quarter of a second of game time
    EXPECT_NEAR(t.LocalPosition().y, 1.5f, 2e-3f);
}

TEST(AnimatorHash, SameNameSameIdentifier) {
    EXPECT_EQ(Animator::StringToHash("Open"), Animator::StringToHash(std::string("Op") + "en"));
    EXPECT_NE(Animator::StringToHash("Open"), Animator::StringToHash("open"));
}
