// A CPU particle system: smoke, gate bursts, cash bursts, exhaust flames, speed lines, confetti.
//
// Authored in modules, as effect authors know them:
//   "_main":     duration, looping, startDelay, startLifetime, startSpeed, startSize,
//                startRotation, startColor, gravityModifier, simulationSpace, simulationSpeed,
//                playOnAwake, maxParticles
//   "_emission": rateOverTime and bursts [{time, count, cycles, interval}]
//   "_shape":    cone (angle, radius), sphere / hemisphere (radius) or box (boxSize), placed by
//                position and rotation in the system's space; emission runs along local +Z
//   "_colorOverLifetime", "_sizeOverLifetime": multipliers over each particle's life (0 to 1)
//   "_renderer": texture (a soft round dot made in code if none), blend, stretched billboards
// Ranges (startLifetime, startSpeed, ...) are a number or [min, max], picked per particle.
//
// Play and Stop act on the system and, by default, on every particle system below it. Stop
// ends the emission and lets live particles finish; Clear removes them. A system that plays on
// awake starts when its object is switched on; switching the object off stops and clears it.
//
// The simulation runs in the per-frame hook with the scaled frame delta times the simulation
// speed, and needs no renderer. Its random numbers come from the system's own generator, seeded
// once from the run's random numbers when the system is created (or from `_randomSeed`), so the
// same seed gives the same particles and a busy effect does not shift the game's own draws.
// A looping system the main camera cannot see sleeps off the update list, and one far off in
// the view steps every few frames (particle_sleep.h).
// Drawing submits the system's camera-facing quads as one group, sorted among the world's
// transparent things at the group's depth; particles that would fill much of the view, close to
// the camera, fade out (the renderer module's nearFade).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/graphics/render_service.h"
#include "engine/object/component.h"
#include "engine/particles/gradient.h"

namespace engine {

enum class SimulationSpace { Local, World };
enum class ParticleShapeType { Cone, Sphere, Hemisphere, Box, Point };
enum class ParticleBlend { Alpha, Additive };
enum class ParticleRenderMode { Billboard, Stretched };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

template <>
struct EnumNames<SimulationSpace> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, SimulationSpace>> names() {
        return {{"local", SimulationSpace::Local}, {"world", SimulationSpace::World}};
    }
};
template <>
struct EnumNames<ParticleShapeType> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, ParticleShapeType>> names() {
        return {{"cone", ParticleShapeType::Cone},
                {"sphere", ParticleShapeType::Sphere},
                {"hemisphere", ParticleShapeType::Hemisphere},
                {"box", ParticleShapeType::Box},
                {"point", ParticleShapeType::Point}};
    }
};
template <>
struct EnumNames<ParticleBlend> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, ParticleBlend>> names() {
        return {{"alpha", ParticleBlend::Alpha}, {"additive", ParticleBlend::Additive}};
    }
};
template <>
struct EnumNames<ParticleRenderMode> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, ParticleRenderMode>> names() {
        return {{"billboard", ParticleRenderMode::Billboard}, {"stretched", ParticleRenderMode::Stretched}};
    }
};

struct ParticleMain {
    float duration = 5;  // seconds of one emission cycle (at least 0.05)
    bool looping = true;
    float startDelay = 0;
    FloatRange startLifetime{5};
    FloatRange startSpeed{5};
    FloatRange startSize{1};
    FloatRange startRotation{0};  // degrees in the screen plane
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0;  // times 9.81 m/s² downwards in the world
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool playOnAwake = true;
    int maxParticles = 1000;

    float Duration() const { return duration; }
    const Color& StartColor() const { return startColor; }
    void SetStartColor(const Color& c) { startColor = c; }
    float SimulationSpeed() const { return simulationSpeed; }
    void SetSimulationSpeed(float s) { simulationSpeed = s < 0 ? 0 : s; }

    static void Describe(TypeBuilder<ParticleMain>& t) {
        t.Field("duration", &ParticleMain::duration)
            .Field("looping", &ParticleMain::looping)
            .Field("startDelay", &ParticleMain::startDelay)
            .Field("startLifetime", &ParticleMain::startLifetime)
            .Field("startSpeed", &ParticleMain::startSpeed)
            .Field("startSize", &ParticleMain::startSize)
            .Field("startRotation", &ParticleMain::startRotation)
            .Field("startColor", &ParticleMain::startColor)
            .Field("gravityModifier", &ParticleMain::gravityModifier)
            .Field("simulationSpace", &ParticleMain::simulationSpace)
            .Field("simulationSpeed", &ParticleMain::simulationSpeed)
            .Field("playOnAwake", &ParticleMain::playOnAwake)
            .Field("maxParticles", &ParticleMain::maxParticles);
    }
};

struct ParticleBurst {
    float time = 0;      // seconds into the cycle
    int count = 30;
    int cycles = 1;      // how many times it fires
    float interval = 0.01f;  // seconds between its cycles
    static void Describe(TypeBuilder<ParticleBurst>& t) {
        t.Field("time", &ParticleBurst::time)
            .Field("count", &ParticleBurst::count)
            .Field("cycles", &ParticleBurst::cycles)
            .Field("interval", &ParticleBurst::interval);
    }
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second of simulation
    std::vector<ParticleBurst> bursts;
    static void Describe(TypeBuilder<ParticleEmission>& t) {
        t.Field("enabled", &ParticleEmission::enabled)
            .Field("rateOverTime", &ParticleEmission::rateOverTime)
            .Field("bursts", &ParticleEmission::bursts);
    }
};

struct ParticleShape {
    bool enabled = true;
    ParticleShapeType shape = ParticleShapeType::Cone;
    float angle = 25;  // cone: degrees between the axis and the edge of the spread
    float radius = 1;  // cone base, sphere, hemisphere
    Vec3 boxSize{1, 1, 1};
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    static void Describe(TypeBuilder<ParticleShape>& t) {
        t.Field("enabled", &ParticleShape::enabled)
            .Field("shape", &ParticleShape::shape)
            .Field("angle", &ParticleShape::angle)
            .Field("radius", &ParticleShape::radius)
            .Field("boxSize", &ParticleShape::boxSize)
            .Field("position", &ParticleShape::position)
            .Field("rotation", &ParticleShape::rotation);
    }
};

struct ColorOverLifetime {
    // On by default: the default gradient (white, opaque) changes nothing, so a gradient set
    // from code shows without a switch to remember.
    bool enabled = true;
    Gradient color;
    const Gradient& GetColor() const { return color; }
    void SetColor(const Gradient& g) {
        color = g;
        color.Normalise();
    }
    static void Describe(TypeBuilder<ColorOverLifetime>& t) {
        t.Field("enabled", &ColorOverLifetime::enabled).Field("color", &ColorOverLifetime::color);
    }
};

struct SizeOverLifetime {
    bool enabled = false;
    std::vector<CurveKey> size;
    static void Describe(TypeBuilder<SizeOverLifetime>& t) {
        t.Field("enabled", &SizeOverLifetime::enabled).Field("size", &SizeOverLifetime::size);
    }
};

struct ParticleRendererSettings {
    const TextureAsset* texture = nullptr;
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    // Stretched: length = size × lengthScale + speed × velocityScale, along the motion.
    float lengthScale = 2;
    float velocityScale = 0;
    // Near the camera a particle fills the view: one that covers more than nearFadeStart of the
    // screen's height fades out, and is gone at nearFadeEnd (0 and 0: never), so driving through
    // a spray never paints the screen over.
    float nearFadeStart = 0.08f;
    float nearFadeEnd = 0.2f;
    static void Describe(TypeBuilder<ParticleRendererSettings>& t) {
        t.Field("texture", &ParticleRendererSettings::texture)
            .Field("blend", &ParticleRendererSettings::blend)
            .Field("renderMode", &ParticleRendererSettings::renderMode)
            .Field("lengthScale", &ParticleRendererSettings::lengthScale)
            .Field("velocityScale", &ParticleRendererSettings::velocityScale)
            .Field("nearFadeStart", &ParticleRendererSettings::nearFadeStart)
            .Field("nearFadeEnd", &ParticleRendererSettings::nearFadeEnd);
    }
    // How much of a particle of `size` (world units) at `depth` along the view shows, 0 to 1, for
    // a projection whose [1][1] entry is `focal` (1 / tan of half the vertical field of view).
    float NearFade(float size, float depth, float focal) const;
};

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
    float rotation;
};

class ParticleSystem : public Component, public WorldDrawable {
public:
    // --- modules, readable and writable while the system runs ---
    ParticleMain& Main() { return _main; }
    ParticleEmission& Emission() { return _emission; }
    ParticleShape& Shape() { return _shape; }
    ColorOverLifetime& ColorOverLifetimeModule() { return _colorOverLifetime; }
    ParticleRendererSettings& RendererModule() { return _renderer; }

    // --- playing ---
    // Starts emitting from the beginning of a cycle (particles already alive carry on). A system
    // that is emitting already is left as it is.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Playing: started and not stopped; a non-looping system stays playing until its last
    // particle is gone.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    // Emitting, or has live particles (with children: any of them).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return time_; }
    // The colour of a particle now (start colour × colour over its life).
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;
    // A particle's position in the world.
    Vec3 WorldPosition(const Particle& p) const;
    // A particle as it shows now: a far-off effect is stepped every few frames (see OnUpdate),
    // and between its steps its particles are drawn where their flight has taken them since.
    Particle Shown(const Particle& p) const;

    // Advances the system by `dt` seconds of its own time (the per-frame hook passes the scaled
    // delta × simulation speed). Public for tests and tools.
    void Simulate(float dt);

    void Draw(Renderer& r, const DrawContext& ctx) override;

    static void Describe(TypeBuilder<ParticleSystem>& t) {
        t.Field("_main", &ParticleSystem::_main)
            .Field("_emission", &ParticleSystem::_emission)
            .Field("_shape", &ParticleSystem::_shape)
            .Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
            .Field("_sizeOverLifetime", &ParticleSystem::_sizeOverLifetime)
            .Field("_renderer", &ParticleSystem::_renderer)
            .Field("_randomSeed", &ParticleSystem::_randomSeed);
    }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    friend class ParticleSleepService;
    // How far from its object its particles can fly.
    float Reach() const;
    // A looping effect the camera cannot see goes to sleep (see particle_sleep.h).
    bool MaySleep() const { return _main.looping && playing_ && emitting_; }
    // On waking: runs one particle lifetime at once, so that it shows as if it had run all along.
    void FillAfterSleep();
    void WakeWithoutFill();
    void PlaySelf();
    void StopSelf(StopBehavior behavior);
    template <class F>
    void ForEachSystem(bool withChildren, F&& f);
    bool Full() const;
    void EmitOne(float ageAtEnd);
    void EmitOverSegment(float start, float length, float leftAfter);
    // The pull of gravity in the simulation space.
    Vec3 Gravity() const;
    float Random();  // [0, 1)

    ParticleMain _main;
    ParticleEmission _emission;
    ParticleShape _shape;
    ColorOverLifetime _colorOverLifetime;
    SizeOverLifetime _sizeOverLifetime;
    ParticleRendererSettings _renderer;
    int _randomSeed = 0;  // 0: seeded from the run

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;  // a fraction of a particle owed by the emission rate
    uint64_t rng_ = 0x853c49e6748fea9bULL;
    Vec3 gravity_{0, 0, 0};  // Gravity() for the particles emitted now
    float lag_ = 0;          // simulation time owed since the last step
    uint32_t stepPhase_ = 0;  // which frames of a few a far-off effect steps on
    bool asleep_ = false;  // filed with the sleep service, off the update list
    uint64_t sleepCell_ = 0;
    size_t sleepIndex_ = 0;
};

}  // namespace engine
