// Colliders authored in a scene file: the field names a designer writes reach the shape, and a
// copy of a template gate is a working gate of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"

namespace engine {
namespace {

class Entries : public Component {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void OnTriggerEntered(Collider& other) override { log->push_back(gameObject().Name() + " <- " + other.gameObject().Name()); }
};

TEST(ColliderData, AuthoredFieldsShapeTheVolumes) {
    std::vector<std::string> log;
    testsupport::ContentRuntime content;
    // The gate's box only reaches the probe through its centre and size; the probe sphere only
    // reaches the gate through its radius; neither would enter without the gate's trigger flag.
    content.Write("level.json", R"({"name": "Level", "objects": [
        {"name": "Gate", "tag": "Gate", "position": [0, 0, 0], "rotation": [0, 90, 0], "components": [
            {"type": "BoxCollider", "_center": [0, 0, 3], "_size": [1, 2, 2], "_isTrigger": true}]},
        {"name": "Probe", "position": [5.5, 0, 0], "components": [
            {"type": "SphereCollider", "_center": [-0.5, 0, 0], "_radius": 1.1}]}
    ]})");
    Runtime& rt = content.Start({"level.json"});
    ASSERT_EQ(content.Load(0), std::vector<std::string>{});
    GameObject* gate = rt.FindObject("Gate");
    ASSERT_NE(gate, nullptr);
    // A copy of the gate further along: a gate of its own with the same volume.
    const Vec3 at{0, 0, 40};
    GameObject* copy = rt.Instantiate(*gate, &at);
    copy->SetName("Copy");
    gate->AddComponent<Entries>()->log = &log;
    copy->AddComponent<Entries>()->log = &log;
    // Turned 90 degrees, the local centre (0, 0, 3) lies at x = 3 and the box spans x 2..4.
    rt.Frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"Gate <- Probe"}));

    GameObject* probe = rt.FindObject("Probe");
    probe->transform().SetPosition({5.5f, 0, 40});
    rt.Frame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"Gate <- Probe", "Copy <- Probe"}));
}

}  // namespace
}  // namespace engine
