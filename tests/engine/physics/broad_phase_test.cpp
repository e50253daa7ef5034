// The broad phase may only make things faster: in a crowd of turned boxes and spheres (small,
// gate-sized and larger than the grid), moved around at random, the overlapping pairs, the
// nearest ray hits and the sphere overlaps are exactly what testing every shape against every
// other says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_service.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

// Same numbers with every standard library (no <random> distributions).
struct Dice {
    uint32_t s;
    float Unit() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    float In(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    Vec3 Point(float half) { return {In(-half, half), In(-half, half), In(-half, half)}; }
};

class Crowd : public ::testing::TestWithParam<float> {
protected:
    Runtime rt{RuntimeConfig{}};
    PhysicsService& physics = rt.Get<PhysicsService>();
    std::vector<Collider*> colliders;
    Dice dice{7};
    static constexpr float kHalf = 40;

    void Place(GameObject* o) {
        o->transform().SetPosition(dice.Point(kHalf));
        o->transform().SetEulerAngles({dice.In(0, 360), dice.In(0, 360), dice.In(0, 360)});
    }
    void Build(int count) {
        physics.SetCellSize(GetParam());
        for (int i = 0; i < count; ++i) {
            GameObject* o = rt.CreateObject("C" + std::to_string(i));
            o->SetLayer(i % 3);
            Place(o);
            // Mostly small, some gate-sized, a few larger than many cells.
            const float r = dice.Unit();
            const float size = r < 0.7f ? dice.In(0.5f, 3) : r < 0.95f ? dice.In(3, 10) : dice.In(20, 60);
            Collider* c;
            if (i % 4 == 3) {
                auto* s = o->AddComponent<SphereCollider>();
                s->SetRadius(size * 0.5f);
                c = s;
            } else {
                auto* b = o->AddComponent<BoxCollider>();
                b->SetSize({size, dice.In(0.3f, 1) * size, dice.In(0.1f, 1) * size});
                c = b;
            }
            c->SetIsTrigger(i % 2 == 0);
            colliders.push_back(c);
        }
    }
    int BruteForcePairs() const {
        int n = 0;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const Collider* a = colliders[i];
                const Collider* b = colliders[j];
                if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
                if (!a->IsTrigger() && !b->IsTrigger()) continue;
                if (Overlap(a->ComputeWorldShape(), b->ComputeWorldShape())) ++n;
            }
        return n;
    }
};

TEST_P(Crowd, PairsMatchTestingEveryPair) {
    Build(300);
    physics.SimulateTriggers();
    ASSERT_EQ(physics.OverlapCount(), BruteForcePairs());
    EXPECT_GT(physics.OverlapCount(), 30);  // a crowd, not a scatter
    for (int step = 0; step < 30; ++step) {
        for (Collider* c : colliders) {
            const float r = dice.Unit();
            if (r < 0.1f) {
                Place(&c->gameObject());  // jumps anywhere
            } else if (r < 0.4f) {
                Transform& t = c->transform();
                t.SetPosition(t.Position() + dice.Point(1.5f));  // drives a little
            } else if (r < 0.42f) {
                c->SetEnabled(!c->Enabled());
            }
        }
        physics.SimulateTriggers();
        ASSERT_EQ(physics.OverlapCount(), BruteForcePairs()) << "step " << step;
    }
}

TEST_P(Crowd, RaysAndSphereQueriesMatchTestingEveryShape) {
    Build(300);
    int hits = 0, touched = 0;
    for (int k = 0; k < 400; ++k) {
        const Vec3 origin = dice.Point(kHalf + 10);
        const Vec3 dir = glm::normalize(dice.Point(1) + Vec3(0, -0.2f, 0));
        const float maxDistance = k % 5 == 0 ? std::numeric_limits<float>::infinity() : dice.In(1, 60);
        const uint32_t mask = k % 2 ? kAllLayers : LayerBit(k % 3);
        const QueryTriggers triggers = k % 3 ? QueryTriggers::Ignore : QueryTriggers::Collide;

        const Collider* best = nullptr;
        float bestT = std::numeric_limits<float>::infinity();
        for (const Collider* c : colliders) {
            if (c->IsTrigger() && triggers == QueryTriggers::Ignore) continue;
            if (!(LayerBit(c->gameObject().Layer()) & mask)) continue;
            float t;
            Vec3 n;
            if (RaycastShape(c->ComputeWorldShape(), origin, dir, maxDistance, &t, &n) && t < bestT) {
                bestT = t;
                best = c;
            }
        }
        RaycastHit hit;
        const bool any = physics.Raycast(origin, dir, maxDistance, mask, &hit, triggers);
        ASSERT_EQ(any, best != nullptr) << "ray " << k;
        hits += any;
        if (any) {
            EXPECT_NEAR(hit.distance, bestT, 1e-4f * (1 + bestT)) << "ray " << k;  // the cast normalises again
        }

        const float radius = dice.In(0.5f, 15);
        std::vector<Collider*> found;
        physics.OverlapSphere(origin, radius, mask, found, triggers);
        const WorldShape probe = WorldShape::Sphere(origin, radius);
        size_t expected = 0;
        for (const Collider* c : colliders) {
            if (c->IsTrigger() && triggers == QueryTriggers::Ignore) continue;
            if (!(LayerBit(c->gameObject().Layer()) & mask)) continue;
            if (Overlap(probe, c->ComputeWorldShape())) ++expected;
        }
        ASSERT_EQ(found.size(), expected) << "sphere " << k;
        touched += expected > 0;
    }
    EXPECT_GT(hits, 80);
    EXPECT_GT(touched, 100);
}

// Cells much smaller than the volumes (many cells each, many volumes too large for the grid),
// about a gate's size, and larger than most volumes.
INSTANTIATE_TEST_SUITE_P(CellSizes, Crowd, ::testing::Values(1.0f, 8.0f, 30.0f),
                         [](const ::testing::TestParamInfo<float>& i) { return "cell" + std::to_string(int(i.param)); });

}  // namespace
}  // namespace engine
