// Looping effects the camera cannot see sleep and cost nothing: behind the camera, off to the
// side of its view, beyond its far plane or the fog's end. One the view reaches again shows at
// once as full as one that ran all along; stopping, playing, switching off and destroying a
// sleeping effect work as on one awake.
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/camera.h"
#include "engine/particles/particle_sleep.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

// A camera at the origin looking along +z (60 degrees, far plane 600 m, a portrait screen).
GameObject* MakeCamera(Runtime& rt) {
    GameObject* camera = rt.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    return camera;
}

// A light that fogs the world out 300 m away.
void MakeFog(Runtime& rt) { rt.CreateObject("Sun")->AddComponent<Light>(); }

// A spray of about 100 particles (100 a second, each living a second).
ParticleSystem* MakeSpray(Runtime& rt, const Vec3& at) {
    GameObject* o = rt.CreateObject("Spray");
    o->transform().SetPosition(at);
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Main().duration = 1;
    ps->Main().looping = true;
    ps->Main().startLifetime = 1;
    ps->Main().startSpeed = 2;
    ps->Emission().rateOverTime = 100;
    o->SetActive(true);
    return ps;
}

void Frames(Runtime& rt, int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kDt);
}

size_t Sleeping(Runtime& rt) { return rt.Find<ParticleSleepService>()->Sleeping(); }

}  // namespace

TEST(ParticleSleep, EffectsOutOfViewSleepAndThoseInViewRun) {
    struct Case {
        const char* what;
        Vec3 at;
        bool fog;
        bool runs;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 50}, true, true},
        {"just off the screen's edge, near enough to fly into it", {17, 0, 50}, true, true},
        {"off the narrow screen's side, though inside its corners' cone", {30, 0, 50}, true, false},
        {"behind the camera", {0, 0, -50}, true, false},
        {"far off to the side", {200, 0, 50}, true, false},
        {"beyond the fog's end", {0, 0, 400}, true, false},
        {"there without fog, inside the far plane", {0, 0, 400}, false, true},
        {"beyond the far plane", {0, 0, 700}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime rt{RuntimeConfig{}};
        MakeCamera(rt);
        if (c.fog) MakeFog(rt);
        ParticleSystem* spray = MakeSpray(rt, c.at);
        Frames(rt, 90);
        EXPECT_EQ(spray->ParticleCount() > 50, c.runs) << spray->ParticleCount() << " particles";
        EXPECT_EQ(Sleeping(rt), c.runs ? 0u : 1u);
        EXPECT_TRUE(spray->IsAlive());  // asleep or not, it is still playing
    }
}

TEST(ParticleSleep, AnEffectTheViewReachesShowsAsFullAsOneThatRanAllAlong) {
    Runtime rt{RuntimeConfig{}};
    GameObject* camera = MakeCamera(rt);
    ParticleSystem* behind = MakeSpray(rt, {0, 0, -60});
    ParticleSystem* ahead = MakeSpray(rt, {0, 0, 60});
    Frames(rt, 120);
    ASSERT_EQ(behind->ParticleCount(), 0);
    const int steady = ahead->ParticleCount();
    ASSERT_GT(steady, 80);
    // The camera turns round: the one behind wakes full within a frame, the other sleeps.
    camera->transform().SetRotation(QuatFromEuler({0, 180, 0}));
    Frames(rt, 1);
    EXPECT_NEAR(behind->ParticleCount(), steady, steady / 6);
    Frames(rt, 2);
    EXPECT_EQ(ahead->ParticleCount(), 0);
    EXPECT_EQ(Sleeping(rt), 1u);
    // Without a camera every effect runs.
    rt.Destroy(camera);
    Frames(rt, 2);
    EXPECT_EQ(Sleeping(rt), 0u);
    EXPECT_GT(ahead->ParticleCount(), 80);
}

TEST(ParticleSleep, StopPlaySwitchingOffAndDestroyingASleepingEffect) {
    Runtime rt{RuntimeConfig{}};
    GameObject* camera = MakeCamera(rt);
    ParticleSystem* a = MakeSpray(rt, {0, 0, -60});
    ParticleSystem* b = MakeSpray(rt, {0, 0, -70});
    ParticleSystem* c = MakeSpray(rt, {0, 0, -80});
    Frames(rt, 5);
    ASSERT_EQ(Sleeping(rt), 3u);

    // Stopped, it is over; played again, it runs when seen.
    a->Stop();
    EXPECT_FALSE(a->IsAlive());
    a->Play();
    Frames(rt, 5);
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(a->ParticleCount(), 0);

    // Switched off and on, it plays on awake and sleeps again.
    b->gameObject().SetActive(false);
    EXPECT_FALSE(b->IsAlive());
    b->gameObject().SetActive(true);
    Frames(rt, 5);
    EXPECT_EQ(Sleeping(rt), 3u);

    // Destroyed asleep, it leaves nothing behind that a later wake-up would reach.
    rt.Destroy(&c->gameObject());
    Frames(rt, 2);
    EXPECT_EQ(Sleeping(rt), 2u);
    camera->transform().SetRotation(QuatFromEuler({0, 180, 0}));
    Frames(rt, 2);
    EXPECT_EQ(Sleeping(rt), 0u);
    EXPECT_GT(a->ParticleCount(), 60);
    EXPECT_GT(b->ParticleCount(), 60);
}

TEST(ParticleSleep, AFarEffectIsSteppedEveryFewFramesYetLooksAsFull) {
    Runtime rt{RuntimeConfig{}};
    MakeCamera(rt);  // no fog: the view reaches the far plane, 600 m off
    ParticleSystem* nearSpray = MakeSpray(rt, {0, 0, 50});
    ParticleSystem* farSpray = MakeSpray(rt, {0, 0, 400});
    Frames(rt, 120);
    EXPECT_NEAR(farSpray->ParticleCount(), nearSpray->ParticleCount(), nearSpray->ParticleCount() / 8);
    // Over eight frames the near one steps each time, the far one on two of them; in between the
    // far one's particles are drawn on along their flight.
    auto positions = [](const ParticleSystem& s) {
        std::vector<float> z;
        for (const Particle& p : s.Particles()) z.push_back(p.position.z);
        return z;
    };
    int nearSteps = 0, farSteps = 0, farDrawnOn = 0;
    std::vector<float> lastNear = positions(*nearSpray), lastFar = positions(*farSpray);
    for (int i = 0; i < 8; ++i) {
        Frames(rt, 1);
        nearSteps += positions(*nearSpray) != lastNear;
        const bool stepped = positions(*farSpray) != lastFar;
        farSteps += stepped;
        if (!stepped && !farSpray->Particles().empty()) {
            const Particle& p = farSpray->Particles().front();
            farDrawnOn += farSpray->Shown(p).age > p.age && farSpray->Shown(p).position != p.position;
        }
        lastNear = positions(*nearSpray);
        lastFar = positions(*farSpray);
    }
    EXPECT_EQ(nearSteps, 8);
    EXPECT_EQ(farSteps, 2);
    EXPECT_EQ(farDrawnOn, 6);
}
