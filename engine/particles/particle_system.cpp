#include "engine/particles/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/object/game_object.h"
#include "engine/particles/particle_sleep.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.05f;  // a shorter cycle would spin the emission loop

// A white dot that fades out towards its rim; made once and kept for the whole process (it is
// never freed, so no GL call runs after the last context is gone).
const Texture* SoftDotTexture() {
    static const Texture* tex = [] {
        const int n = 64;
        std::vector<uint8_t> px(size_t(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / float(n) * 2 - 1, dy = (float(y) + 0.5f) / float(n) * 2 - 1;
                const float r2 = std::min(1.0f, dx * dx + dy * dy);
                const float a = (1 - r2) * (1 - r2);
                uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(a * 255));
            }
        return new Texture("ParticleSoftDot", n, n, std::move(px));
    }();
    return tex;
}

}  // namespace

// --- random numbers (PCG32: small, fast and the same on every standard library) ---

float ParticleSystem::Random() {
    const uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t xs = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    const uint32_t r = (xs >> rot) | (xs << ((32u - rot) & 31u));
    return float(r >> 8) / float(1u << 24);
}

// --- hooks ---

void ParticleSystem::OnCreated() {
    const uint32_t seed = _randomSeed != 0 ? uint32_t(_randomSeed) : uint32_t(runtime().RandomRange(1, INT_MAX));
    rng_ = (uint64_t(seed) << 1u) ^ 0x853c49e6748fea9bULL;
    Random();
    stepPhase_ = uint32_t(rng_ >> 40);
    _colorOverLifetime.color.Normalise();
    SortCurve(_sizeOverLifetime.size);
    // Room for what the system holds at its fullest (the rate over the longest life, every burst
    // at once, a little over), so that a burst mid-level does not grow the list in its frame.
    double peak = double(std::max(0.0f, _emission.rateOverTime)) * double(std::max(_main.startLifetime.min, _main.startLifetime.max));
    for (const ParticleBurst& b : _emission.bursts) peak += std::max(0, b.count);
    const double cap = double(std::max(0, _main.maxParticles));
    particles_.reserve(size_t(std::min(cap, peak * 1.25 + 8)));
}

void ParticleSystem::OnEnabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(static_cast<WorldDrawable*>(this));
    if (_main.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(static_cast<WorldDrawable*>(this));
    WakeWithoutFill();
    StopSelf(StopBehavior::StopEmittingAndClear);
}

void ParticleSystem::OnUpdate() {
    const float dt = runtime().GetTime().deltaTime * _main.simulationSpeed;
    if (MaySleep()) {
        auto* sleep = runtime().Find<ParticleSleepService>();
        if (sleep && sleep->Sight().valid) {
            const ParticleSight& sight = sleep->Sight();
            const Vec3 at = transform().Position();
            const float reach = Reach();
            // A little beyond where it wakes, so that one at the edge of the view does not doze
            // off and wake again frame after frame.
            constexpr float kSleepMargin = 8.0f;
            if (!sight.Sees(at, reach + kSleepMargin)) {
                particles_.clear();
                lag_ = 0;
                sleep->Sleep(*this, at, reach);
                return;
            }
            // Far off, where the effect is small and fogged, its particles are stepped every
            // second or fourth frame (each its own frames, so that the work spreads) and drawn
            // along their flight in between.
            const int every = sight.StepEvery(at);
            if (every > 1 && (uint32_t(runtime().GetTime().frameCount) + stepPhase_) % uint32_t(every) != 0) {
                lag_ += dt;
                return;
            }
        }
    }
    const float step = lag_ + dt;
    lag_ = 0;
    Simulate(step);
}

float ParticleSystem::Reach() const {
    // The farthest a particle flies in its life (with gravity's pull over it), and its size.
    const float life = std::max(_main.startLifetime.min, _main.startLifetime.max);
    const float speed = std::max(std::fabs(_main.startSpeed.min), std::fabs(_main.startSpeed.max));
    const float fall = 0.5f * kGravity * std::fabs(_main.gravityModifier) * life * life;
    const float size = std::max(_main.startSize.min, _main.startSize.max);
    const Vec3 scale = glm::abs(transform().LossyScale());
    const float grow = std::max({scale.x, scale.y, scale.z, 1.0f});
    return (speed * life + fall + size + glm::length(_shape.position) + _shape.radius) * grow;
}

void ParticleSystem::FillAfterSleep() {
    if (!MaySleep()) return;
    Simulate(std::max(_main.startLifetime.min, _main.startLifetime.max));
}

void ParticleSystem::WakeWithoutFill() {
    // Only the sleep service puts a system to sleep, so it is there to wake it.
    if (asleep_) runtime().Find<ParticleSleepService>()->Wake(*this);
}

// --- playing ---

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // This system, then every system on this object and below it in child order; walked in place
    // so that playing and stopping an effect allocates nothing.
    f(*this);
    struct Walk {
        ParticleSystem* self;
        F& f;
        void Visit(const GameObject& o) {
            for (const auto& c : o.Components())
                if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps != self && c->IsAlive()) f(*ps);
            for (Transform* child : o.transform().Children()) Visit(child->gameObject());
        }
    };
    Walk{this, f}.Visit(gameObject());
}

void ParticleSystem::PlaySelf() {
    if (emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    delayLeft_ = std::max(0.0f, _main.startDelay);
    emitCarry_ = 0;
}

void ParticleSystem::StopSelf(StopBehavior behavior) {
    WakeWithoutFill();
    if (lag_ > 0) {
        const float owed = lag_;
        lag_ = 0;
        Simulate(owed);
    }
    emitting_ = false;
    playing_ = false;
    time_ = 0;
    if (behavior == StopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) {
        // A system on a switched-off object has nothing to play until it is switched on.
        if (s.IsActiveAndEnabled()) s.PlaySelf();
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEachSystem(withChildren, [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren<ParticleSystem>(all, Inactive::Include);
    for (ParticleSystem* s : all)
        if (s != this && (s->emitting_ || !s->particles_.empty())) return true;
    return false;
}

// --- simulation ---

bool ParticleSystem::Full() const { return int(particles_.size()) >= std::max(0, _main.maxParticles); }

void ParticleSystem::EmitOne(float age) {
    if (Full()) return;
    // The draws happen in a fixed order, so a seed always gives the same particles.
    Vec3 pos(0, 0, 0), dir(0, 0, 1);
    const float r1 = Random(), r2 = Random(), r3 = Random();
    const ParticleShapeType shape = _shape.enabled ? _shape.shape : ParticleShapeType::Point;
    switch (shape) {
        case ParticleShapeType::Cone: {
            const float a = 2 * kPi * r1;
            const float spread = glm::radians(std::clamp(_shape.angle, 0.0f, 90.0f));
            float tilt;
            if (_shape.radius > 1e-4f) {
                // From the base disc, tilted outwards in proportion to the distance from the axis.
                const float rr = std::sqrt(r2);
                pos = Vec3(std::cos(a), std::sin(a), 0) * (rr * _shape.radius);
                tilt = spread * rr;
            } else {
                tilt = spread * std::sqrt(r2);
            }
            dir = Vec3(std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt));
            break;
        }
        case ParticleShapeType::Sphere:
        case ParticleShapeType::Hemisphere: {
            const float z = 2 * r1 - 1, a = 2 * kPi * r2, s = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vec3(s * std::cos(a), s * std::sin(a), shape == ParticleShapeType::Hemisphere ? std::fabs(z) : z);
            pos = dir * (_shape.radius * std::cbrt(r3));
            break;
        }
        case ParticleShapeType::Box:
            pos = (Vec3(r1, r2, r3) - Vec3(0.5f)) * _shape.boxSize;
            break;
        case ParticleShapeType::Point: break;
    }
    if (_shape.enabled && (_shape.rotation != Vec3(0) || _shape.position != Vec3(0))) {
        const Quat q = QuatFromEuler(_shape.rotation);
        pos = q * pos + _shape.position;
        dir = q * dir;
    }
    Particle p;
    const float speed = _main.startSpeed.Lerp(Random());
    p.size = _main.startSize.Lerp(Random());
    p.lifetime = std::max(1e-4f, _main.startLifetime.Lerp(Random()));
    p.rotation = _main.startRotation.Lerp(Random());
    if (_main.simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.Rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // Born part-way through the frame: it has already lived and moved for `age`.
    if (age >= p.lifetime) return;
    p.age = age;
    p.position += p.velocity * age + gravity_ * (0.5f * age * age);
    p.velocity += gravity_ * age;
    particles_.push_back(p);
}

void ParticleSystem::EmitOverSegment(float start, float length, float leftAfter) {
    if (!_emission.enabled) return;
    const float end = start + length;
    const float rate = _emission.rateOverTime;
    if (rate > 0) {
        emitCarry_ += rate * length;
        while (emitCarry_ >= 1) {
            emitCarry_ -= 1;
            if (Full()) {
                // What a full system cannot take is not owed later.
                emitCarry_ = std::fmod(emitCarry_, 1.0f);
                break;
            }
            // The moment the owed amount crossed a whole particle.
            EmitOne(emitCarry_ / rate + leftAfter);
        }
    }
    for (const ParticleBurst& b : _emission.bursts) {
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            const float at = b.time + float(c) * std::max(0.0f, b.interval);
            if (at < start || at >= end) continue;
            for (int k = 0; k < b.count && !Full(); ++k) EmitOne(end - at + leftAfter);
        }
    }
}

Vec3 ParticleSystem::Gravity() const {
    const Vec3 down(0, -kGravity * _main.gravityModifier, 0);
    // Local particles live in the system's space, which turns with its object.
    return _main.simulationSpace == SimulationSpace::World ? down : glm::inverse(transform().Rotation()) * down;
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 gravity = Gravity();
    gravity_ = gravity;
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        particles_[live++] = p;
    }
    particles_.resize(live);

    if (emitting_) {
        float left = dt;
        if (delayLeft_ > 0) {
            const float d = std::min(left, delayLeft_);
            delayLeft_ -= d;
            left -= d;
        }
        const float duration = std::max(kMinDuration, _main.duration);
        while (left > 0 && emitting_) {
            // A duration shortened while the cycle ran past it ends the cycle now.
            const float toEnd = std::max(0.0f, duration - time_);
            const bool reachesEnd = left >= toEnd;
            const float step = reachesEnd ? toEnd : left;
            left -= step;
            EmitOverSegment(time_, step, left);
            if (!reachesEnd) {
                time_ += step;
            } else if (_main.looping) {
                time_ = 0;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// --- reading particles ---

namespace {
// Always inline, so that drawing hundreds of particles reads their colours without a call each
// (a colour returned from a call costs more than reading it).
[[gnu::always_inline]] inline Color ColorOf(const Particle& p, const Color& start, const ColorOverLifetime& overLife) {
    Color c = start;
    if (overLife.enabled) {
        const Color g = overLife.color.Evaluate(p.age / p.lifetime);
        c = Color(c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a);
    }
    return c;
}
}  // namespace

Color ParticleSystem::ParticleColor(const Particle& p) const { return ColorOf(p, _main.startColor, _colorOverLifetime); }

float ParticleSystem::ParticleSize(const Particle& p) const {
    return _sizeOverLifetime.enabled ? p.size * EvaluateCurve(_sizeOverLifetime.size, p.age / p.lifetime) : p.size;
}

Particle ParticleSystem::Shown(const Particle& p) const {
    if (lag_ <= 0) return p;
    Particle q = p;
    q.age = std::min(p.age + lag_, p.lifetime);
    q.position += p.velocity * lag_ + gravity_ * (0.5f * lag_ * lag_);
    q.velocity += gravity_ * lag_;
    return q;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return _main.simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

// --- drawing ---

float ParticleRendererSettings::NearFade(float size, float depth, float focal) const {
    if (!(nearFadeEnd > 0)) return 1;
    if (depth <= 1e-3f) return 0;
    // The share of the screen's height the particle covers.
    const float covers = size * focal / (2 * depth);
    if (covers <= nearFadeStart) return 1;
    if (covers >= nearFadeEnd || nearFadeEnd <= nearFadeStart) return 0;
    const float t = (covers - nearFadeStart) / (nearFadeEnd - nearFadeStart);
    return 1 - t * t * (3 - 2 * t);
}

void ParticleSystem::Draw(Renderer& r, const DrawContext& ctx) {
    if (particles_.empty()) return;
    const Vec3 viewForward = ctx.cameraRotation * Vec3(0, 0, 1);
    const float focal = ctx.proj[1][1];
    const Texture* tex = _renderer.texture ? _renderer.texture->GetTexture() : SoftDotTexture();
    const BlendMode blend = _renderer.blend == ParticleBlend::Additive ? BlendMode::Additive : BlendMode::Alpha;
    const Vec4 uv(0, 0, 1, 1);
    const bool world = _main.simulationSpace == SimulationSpace::World;
    const Mat4& l2w = transform().LocalToWorld();
    // Particles of one colour whose alphas alone differ (a paint spray fading out): their colour
    // over life is its first key's at every time (a blend between equal keys is that key), and
    // they blend to the same picture in any order.
    const Gradient& overLife = _colorOverLifetime.color;
    const auto& keys = overLife.ColorKeys();
    bool oneColour = true;
    for (const GradientColorKey& k : keys)
        oneColour &= k.color.r == keys[0].color.r && k.color.g == keys[0].color.g && k.color.b == keys[0].color.b;
    oneColour |= !_colorOverLifetime.enabled;
    const Color& start = _main.startColor;
    const Color tint = keys.empty() ? Color(1, 1, 1, 1) : keys[0].color;
    const Color one(start.r * tint.r, start.g * tint.g, start.b * tint.b, start.a);
    // The whole system sorts as one item among the world's transparent things.
    r.BeginQuadGroup(tex, uv, blend, oneColour);
    for (const Particle& raw : particles_) {
        const Particle p = Shown(raw);
        const Vec3 pos = world ? p.position : Vec3(l2w * Vec4(p.position, 1));
        const float size = ParticleSize(p);
        Color color = start;
        if (_colorOverLifetime.enabled) {
            if (oneColour) color = Color(one.r, one.g, one.b, start.a * overLife.EvaluateAlpha(p.age / p.lifetime));
            else color = ColorOf(p, start, _colorOverLifetime);
        }
        const float shows = _renderer.NearFade(size, glm::dot(pos - ctx.cameraPosition, viewForward), focal);
        if (shows <= 0) continue;
        color.a *= shows;
        if (_renderer.renderMode == ParticleRenderMode::Stretched) {
            const Vec3 vel = world ? p.velocity : Vec3(l2w * Vec4(p.velocity, 0));
            const float speed = glm::length(vel);
            const Vec3 toCamera = ctx.cameraPosition - pos;
            if (speed > 1e-5f && glm::length(toCamera) > 1e-5f) {
                const Vec3 along = vel / speed;
                const Vec3 side = glm::cross(along, glm::normalize(toCamera));
                if (glm::length(side) > 1e-4f) {
                    // Long side along the motion, turned about it to face the camera.
                    const Vec3 x = glm::normalize(side), y = along, z = glm::cross(x, y);
                    Mat4 m(Vec4(x, 0), Vec4(y, 0), Vec4(z, 0), Vec4(pos, 1));
                    const float length = size * _renderer.lengthScale + speed * _renderer.velocityScale;
                    r.GroupSprite(m, {size, length}, {0.5f, 0.5f}, color);
                    continue;
                }
            }
        }
        r.GroupBillboard(pos, {size, size}, p.rotation, color);
    }
    r.EndQuadGroup();
}

TUNERUN_COMPONENT(ParticleSystem, "ParticleSystem");

}  // namespace engine
