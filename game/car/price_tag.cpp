#include "game/car/price_tag.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/graphics/render_service.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "engine/runtime/runtime.h"
#include "game/gates/paint_gate.h"
#include "game/helpers/const_utils.h"
#include "game/pickups/nitro.h"

namespace game {

namespace {
// DejaVu Sans Bold's advances over its line height (2384 units: ascender 1901, descender 483).
float Advance(char c) {
    switch (c) {
        case '.': return 780.0f / 2384;
        case '-': return 850.0f / 2384;
        case 'K': return 1589.0f / 2384;
        case 'M': return 2035.0f / 2384;
        case ' ': return 713.0f / 2384;
        default: return 1425.0f / 2384;  // the digits and "$"
    }
}
// A nitro bottle, from the pickup's root: it stands 2 m tall before the pickup's scale.
constexpr float kBottleHalfWidth = 0.35f, kBottleHeight = 2.0f;
// A gate's sign reaches a little above its volume (the frame's top bar and the price).
constexpr float kSignAboveVolume = 0.35f;
}  // namespace

namespace {
// A world point on the screen of `render` through its main camera: pixels from the bottom-left
// and the depth along the view (not above 0: behind the camera). Worked out here rather than
// read from the renderer's last frame, so it holds also in runs that draw nothing.
engine::Vec3 OnScreen(const engine::RenderService& render, const engine::Camera& camera, const engine::Vec3& world) {
    const engine::Transform& t = camera.transform();
    const engine::Vec3 v = glm::inverse(t.Rotation()) * (world - t.Position());
    if (v.z <= 1e-4f) return {0, 0, v.z};
    const float w = float(render.ScreenWidth()), h = float(render.ScreenHeight());
    const float focal = 1.0f / std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
    const float aspect = h > 0 ? w / h : 1.0f;
    return {(v.x / v.z * focal / aspect * 0.5f + 0.5f) * w, (v.y / v.z * focal * 0.5f + 0.5f) * h, v.z};
}
}  // namespace

float PriceTag::TextWidth(const std::string& text) {
    float w = 0;
    for (char c : text) w += Advance(c);
    return w;
}

bool PriceTag::Overlaps(const engine::Vec4& a, const engine::Vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

void PriceTag::OnCreated() {
    label_ = gameObject().GetComponent<engine::TextLabel>();
    if (engine::TextLabel* l = label_.Get()) labelColor_ = l->GetColor();
    if (engine::SpriteRenderer* icon = _icon.Get()) iconColor_ = icon->GetColor();
}

void PriceTag::OnStart() {
    for (const auto& o : runtime().AllObjects()) {
        if (o->IsDestroyed()) continue;
        // A paint gate has no price to read: the label may stay over it.
        if (o->CompareTag(helpers::ConstUtils::GATE_TAG) && !o->GetComponent<gates::PaintGate>()) {
            if (auto* box = o->GetComponent<engine::BoxCollider>()) {
                const engine::Vec3 half = box->Size() * 0.5f;
                obstacles_.push_back({o.get(), box->Center() - half, box->Center() + half + engine::Vec3(0, kSignAboveVolume, 0)});
            }
        } else if (o->GetComponent<NOS>()) {
            if (engine::GameObject* root = o->ParentObject())
                obstacles_.push_back({root, {-kBottleHalfWidth, 0, -kBottleHalfWidth}, {kBottleHalfWidth, kBottleHeight, kBottleHalfWidth}});
        }
    }
}

void PriceTag::OnUpdate() {
    const auto* render = runtime().Find<engine::RenderService>();
    PlaceIcon(render);
    const float target = render && Covers(*render) ? _fadedAlpha : 1.0f;
    const float step = _fadeTime > 0 ? (1.0f - _fadedAlpha) * runtime().GetTime().deltaTime / _fadeTime : 1.0f;
    alpha_ = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    if (engine::TextLabel* l = label_.Get()) {
        engine::Color c = l->GetColor();
        c.a = labelColor_.a * alpha_;
        l->SetColor(c);
    }
    if (engine::SpriteRenderer* icon = _icon.Get()) {
        engine::Color c = iconColor_;
        c.a *= alpha_;
        icon->SetColor(c);
    }
}

void PriceTag::PlaceIcon(const engine::RenderService* render) {
    engine::SpriteRenderer* icon = _icon.Get();
    const engine::TextLabel* label = label_.Get();
    if (!icon || !label) return;
    const float width = TextWidth(label->Text()) * label->FontSize();
    engine::Transform& t = icon->transform();
    t.SetLocalPosition({-(width * 0.5f + _iconGap + icon->Size().x * 0.5f), 0, 0});
    // Facing the camera, as the label does.
    if (const engine::Camera* camera = render ? render->MainCamera() : nullptr) t.SetRotation(camera->transform().Rotation());
}

engine::Vec4 PriceTag::LabelRect(const engine::RenderService& render, const engine::Camera& camera, float* depth) const {
    const engine::TextLabel* label = label_.Get();
    const engine::Vec3 at = transform().Position();
    const engine::Vec3 centre = OnScreen(render, camera, at);
    *depth = centre.z;
    const engine::Vec3 up = camera.transform().Rotation() * engine::Vec3(0, 1, 0);
    const float line = label ? label->FontSize() * transform().LossyScale().y : 0.0f;
    const float pixelsHigh = std::abs(OnScreen(render, camera, at + up * line).y - centre.y);
    const float right = TextWidth(label ? label->Text() : "") * 0.5f * pixelsHigh;
    float left = right;
    if (const engine::SpriteRenderer* icon = _icon.Get(); icon && line > 0)
        left += (_iconGap + icon->Size().x) / line * pixelsHigh;
    return {centre.x - left, centre.y - pixelsHigh * 0.5f, left + right, pixelsHigh};
}

bool PriceTag::Covers(const engine::RenderService& render) const {
    const engine::Camera* camera = render.MainCamera();
    if (!camera || !label_ || label_->Text().empty()) return false;
    float depth = 0;
    const engine::Vec4 rect = LabelRect(render, *camera, &depth);
    if (depth <= 0) return false;
    for (const Obstacle& ob : obstacles_) {
        const engine::GameObject* o = ob.object.Get();
        if (!o || !o->ActiveInHierarchy()) continue;
        const engine::Transform& t = o->transform();
        engine::Vec2 lo(1e30f), hi(-1e30f);
        bool behind = true, passing = false;
        for (int i = 0; i < 8; ++i) {
            const engine::Vec3 local((i & 1) ? ob.max.x : ob.min.x, (i & 2) ? ob.max.y : ob.min.y, (i & 4) ? ob.max.z : ob.min.z);
            const engine::Vec3 s = OnScreen(render, *camera, t.TransformPoint(local));
            if (s.z <= 0) {
                passing = true;  // partly behind the camera: the car is passing it
                break;
            }
            behind = behind && s.z > depth;
            lo = glm::min(lo, engine::Vec2(s));
            hi = glm::max(hi, engine::Vec2(s));
        }
        // Only what stands further down the road than the label: what the car is passing is
        // beside it, not behind it.
        if (passing || !behind) continue;
        if (Overlaps(rect, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y})) return true;
    }
    return false;
}

TUNERUN_COMPONENT(PriceTag, "PriceTag");

}  // namespace game
