// Every level's road is wide enough for its car: steered to either edge of its band, the car's
// widest point stays on the asphalt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"
#include "engine/path/road_path.h"
#include "engine/runtime/runtime.h"
#include "game/controllers/path_follow_controller.h"
#include "game/controllers/runner_controller.h"
#include "game/helpers/scene_index.h"

namespace {

// The largest distance from the steering object's centre, across, of any vertex of the car.
float HalfWidth(engine::Transform& steering) {
    float half = 0;
    std::vector<engine::Transform*> stack{&steering};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        for (engine::Transform* c : t->Children()) stack.push_back(c);
        const auto* r = t->gameObject().GetComponent<engine::MeshRenderer>();
        if (!r || !r->GetMesh()) continue;
        for (const engine::Vec3& p : r->GetMesh()->Data().positions)
            half = std::max(half, std::fabs(steering.InverseTransformPoint(t->TransformPoint(p)).x));
    }
    return half;
}

TEST(LevelRoadTest, TheCarAtTheEdgeOfItsSteeringBandStaysOnTheAsphalt) {
    engine::Runtime rt(engine::RuntimeConfig{TUNERUN_CONTENT_DIR});
    std::vector<std::string> errors;
    ASSERT_TRUE(rt.LoadBuildList(&errors));
    const int first = int(game::helpers::SceneIndex::GAME);
    ASSERT_GT(rt.SceneCount(), first);
    for (int level = first; level < rt.SceneCount(); ++level) {
        SCOPED_TRACE(rt.BuildList()[size_t(level)]);
        ASSERT_TRUE(rt.LoadSceneNow(level, engine::LoadMode::Single, &errors));
        engine::GameObject* car = rt.FindObject("PlayerCar");
        ASSERT_NE(car, nullptr);
        engine::Transform* steering = car->transform().Find("Steering");
        ASSERT_NE(steering, nullptr);
        const auto* runner = steering->gameObject().GetComponent<game::controllers::RunnerController>();
        ASSERT_NE(runner, nullptr);
        // A joystick level drives free over the ground: no road, no steering band.
        if (!runner->Enabled()) continue;
        const float half = HalfWidth(*steering);
        ASSERT_GT(half, 0.5f) << "the car's meshes";
        // The road the car follows; the drag strip's other lane is the opponent's.
        const auto* follower = car->GetComponent<game::controllers::PathFollowController>();
        ASSERT_NE(follower, nullptr);
        const engine::RoadPath* road = follower->Path();
        ASSERT_NE(road, nullptr);
        EXPECT_LE(runner->HorizontalRange() + half, road->Style().width / 2)
            << road->gameObject().Name() << ": band " << runner->HorizontalRange() << " m either side, the car " << half
            << " m either side of its centre, the road " << road->Style().width << " m wide";
    }
}

}  // namespace
