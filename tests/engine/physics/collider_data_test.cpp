// Colliders authored in a scene file: the field names a designer writes reach the shape, and a
// copy of a template gate is a working gate of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class Entries : public Component {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void OnTriggerEntered(Collider& other) override { log->push_back(gameObject().Name() + " <- " + other.gameObject().Name()); }
};

TEST(ColliderData, AuthoredFieldsShapeTheVolumes) {
    std::string dir = (fs::path(::testing::TempDir()) / "colliders-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    std::ofstream(dir + "/build.json") << R"(["level.json"])";
    // The gate's box only reaches the probe through its centre and size; the probe sphere only
    // reaches the gate through its radius; neither would enter without the gate's trigger flag.
    std::ofstream(dir + "/level.json") << R"({"name": "Level", "objects": [
        {"name": "Gate", "tag": "Gate", "position": [0, 0, 0], "rotation": [0, 90, 0], "components": [
            {"type": "BoxCollider", "_center": [0, 0, 3], "_size": [1, 2, 2], "_isTrigger": true}]},
        {"name": "Probe", "position": [5.5, 0, 0], "components": [
            {"type": "SphereCollider", "_center": [-0.5, 0, 0], "_radius": 1.1}]}
    ]})";
    std::vector<std::string> log;
    {
        Runtime rt(RuntimeConfig{dir});
        std::vector<std::string> errors;
        ASSERT_TRUE(rt.LoadBuildList(&errors));
        ASSERT_TRUE(rt.LoadSceneNow(0, LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);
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
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
