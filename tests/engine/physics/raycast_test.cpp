// Ray casts and overlap queries of the trigger service, as the joystick steering's ground test
// uses them: layer masks, triggers left out unless asked for, the nearest hit, and objects seen
// where they are now (moved, switched off or destroyed earlier in the frame).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

constexpr int kGround = 8;
constexpr int kCars = 9;
const float kEndless = std::numeric_limits<float>::infinity();

class Rays : public ::testing::Test {
protected:
    Runtime rt{RuntimeConfig{}};
    PhysicsService& physics = rt.Get<PhysicsService>();

    GameObject* Box(const std::string& name, int layer, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* o = rt.CreateObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return o;
    }
    // The name of the object hit, or "" for a miss.
    std::string Cast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, RaycastHit* hit = nullptr,
                     QueryTriggers triggers = QueryTriggers::Ignore) {
        RaycastHit h;
        if (!physics.Raycast(origin, dir, maxDistance, mask, &h, triggers)) return "";
        if (hit) *hit = h;
        return h.collider->gameObject().Name();
    }
};

TEST_F(Rays, GroundTestTable) {
    // A long road (top at y = 0), a gate trigger standing on it, a car on another layer, and a
    // far ramp at the end of the road.
    Box("Road", kGround, {0, -0.5f, 0}, {10, 1, 600});
    Box("Gate", kGround, {0, 1, 20}, {10, 2, 0.5f}, true);
    Box("Car", kCars, {0, 0.5f, 0}, {2, 1, 4});
    Box("Ramp", kGround, {0, 1, 290}, {10, 2, 2});
    rt.Frame(1.0f / 60);

    struct Case {
        const char* what;
        Vec3 origin, dir;
        float maxDistance;
        uint32_t mask;
        QueryTriggers triggers;
        const char* hit;
        float distance;
    };
    const uint32_t ground = LayerBit(kGround);
    const QueryTriggers ignore = QueryTriggers::Ignore, collide = QueryTriggers::Collide;
    const Case cases[] = {
        {"down from the car onto the road", {0, 0.8f, 0}, {0, -1, 0}, 10, ground, ignore, "Road", 0.8f},
        {"any length of direction", {0, 0.8f, 0}, {0, -7, 0}, 10, ground, ignore, "Road", 0.8f},
        {"starting inside the car, its layer asked for", {0, 0.8f, 0}, {0, -1, 0}, 10, ground | LayerBit(kCars), ignore, "Car", 0},
        {"a mask without the ground", {0, 3, 0}, {0, -1, 0}, 10, LayerBit(kCars), ignore, "Car", 2},
        {"no layer at all", {0, 3, 0}, {0, -1, 0}, 10, 0, ignore, "", 0},
        {"too short to reach", {0, 3, 5}, {0, -1, 0}, 2.5f, ground, ignore, "", 0},
        {"off the side of the road", {6, 3, 5}, {0, -1, 0}, 10, ground, ignore, "", 0},
        {"through the gate, triggers ignored", {0, 3, 20}, {0, -1, 0}, 10, ground, ignore, "Road", 3},
        {"onto the gate, triggers asked for", {0, 3, 20}, {0, -1, 0}, 10, ground, collide, "Gate", 1},
        {"endless, from high above", {0, 1000, 100}, {0, -1, 0}, kEndless, ground, ignore, "Road", 1000},
        {"along the road to the ramp", {0, 1, 1}, {0, 0, 1}, kEndless, ground, ignore, "Ramp", 288},
        {"along the road, short of the ramp", {0, 1, 1}, {0, 0, 1}, 280, ground, ignore, "", 0},
        {"no direction", {0, 3, 0}, {0, 0, 0}, 10, ground, ignore, "", 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        EXPECT_EQ(Cast(c.origin, c.dir, c.maxDistance, c.mask, &hit, c.triggers), c.hit) << c.what;
        if (*c.hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
        }
    }
}

TEST_F(Rays, HitPointAndNormalOnATurnedBoxTop) {
    GameObject* deck = Box("Deck", kGround, {3, 2, 7}, {4, 1, 8});
    deck->transform().SetEulerAngles({0, 30, 0});  // turned about up: the top stays at y = 2.5
    rt.Frame(1.0f / 60);
    RaycastHit hit;
    ASSERT_EQ(Cast({3.5f, 6, 8}, {0, -1, 0}, 10, LayerBit(kGround), &hit), "Deck");
    EXPECT_NEAR(hit.point.x, 3.5f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 8, 1e-5f);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_EQ(hit.collider, deck->GetComponent<BoxCollider>());
}

TEST_F(Rays, SeeObjectsAsTheyAreNowWithinTheFrame) {
    GameObject* near = Box("Near", kGround, {0, 0, 0}, {2, 2, 2});
    Box("Far", kGround, {0, -10, 0}, {2, 2, 2});
    rt.Frame(1.0f / 60);
    const Vec3 down{0, -1, 0};
    EXPECT_EQ(Cast({0, 5, 0}, down, 50, kAllLayers), "Near");
    // Moved after the trigger step, then asked about: the ray sees the new place.
    near->transform().SetPosition({30, 0, 0});
    EXPECT_EQ(Cast({0, 5, 0}, down, 50, kAllLayers), "Far");
    EXPECT_EQ(Cast({30, 5, 0}, down, 50, kAllLayers), "Near");
    near->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Cast({30, 5, 0}, down, 50, kAllLayers), "");
    near->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_EQ(Cast({30, 5, 0}, down, 50, kAllLayers), "Near");
    near->SetLayer(kCars);  // layers are read at the cast
    EXPECT_EQ(Cast({30, 5, 0}, down, 50, LayerBit(kGround)), "");
    rt.Destroy(near);
    EXPECT_EQ(Cast({30, 5, 0}, down, 50, kAllLayers), "");
}

TEST_F(Rays, OverlapSphereInSwitchOnOrder) {
    Box("B", kGround, {1, 0, 0}, {1, 1, 1});
    Box("A", kGround, {-1, 0, 0}, {1, 1, 1});
    Box("Zone", kGround, {0, 0, 0}, {4, 4, 4}, true);
    Box("Car", kCars, {0, 0, 1}, {1, 1, 1});
    Box("Far", kGround, {5, 0, 0}, {1, 1, 1});
    std::vector<Collider*> found;
    auto names = [&] {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->gameObject().Name());
        return n;
    };
    EXPECT_EQ(physics.OverlapSphere({0, 0, 0}, 1, kAllLayers, found), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "Car"}));
    physics.OverlapSphere({0, 0, 0}, 1, LayerBit(kGround), found, QueryTriggers::Collide);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "Zone"}));
}

}  // namespace
}  // namespace engine
