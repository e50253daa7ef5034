/*
 * Paints one renderer's colour and decal, both when switched on and in answer to gates. Switching
 * on paints at once from the manager's colours. A paint gate only sets up a blend in SmoothPaint;
 * OnUpdate then steps it through UpdatePaint until the target is reached. A decal gate sets its
 * texture and leaves the tint to DecalRoutine, which can run beside a blend because it writes a
 * different property.
 */
#include "game/car/car_painter.h"

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/car/car_part.h"
#include "game/gates/decal_gate.h"
#include "game/gates/paint_gate.h"
#include "tools/extensions/component_extensions.h"
#include "tools/helpers/debug_utils.h"

namespace game {

namespace {
// DecalRoutine keeps a reference to one of these strings across its waits. A literal passed there
// instead would make a temporary that is destroyed while the routine is still suspended.
const std::string kColor = "_Color";
const std::string kDecalTex = "_DecalTex";
const std::string kDecalColor = "_DecalColor";
const std::string kDecalTex2 = "_DecalTex2";
const std::string kDecalColor2 = "_DecalColor2";
constexpr engine::Color kHidden{0, 0, 0, 0};
constexpr engine::Color kShown{1, 1, 1, 1};
constexpr float kBlinkHalf = 0.1f;  // seconds hidden, then seconds shown, per blink
}  // namespace

void CarPainter::OnEnabled() {
    // A manager that is already set is kept; the search two levels up runs only while there is
    // none.
    if (!_carPaintManager) {
        const engine::GameObject* parent = gameObject().ParentObject();
        const engine::GameObject* grandparent = parent ? parent->ParentObject() : nullptr;
        if (grandparent) _carPaintManager = grandparent->GetComponent<CarPaintManager>();
    }
    if (!_materialPropertyOverride) _materialPropertyOverride = gameObject().GetComponent<tools::helpers::MaterialPropertyOverride>();
    // Has to be known before ApplyInitialColor, which chooses between the parts and the body
    // colour by it.
    _isCarPart = gameObject().GetComponent<CarPart>() != nullptr;
    ApplyInitialColor();
}

void CarPainter::OnStart() {
    ApplyInitialColor();
    subscriptions_.Add<&CarPainter::PaintGate_OnPaintGateEntry>(gates::PaintGate::OnPaintGateEntry, this);
    subscriptions_.Add<&CarPainter::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
}

void CarPainter::ApplyInitialColor() {
    // The car's layout must give every painter its manager; one that has none says so and keeps
    // the colour its override was authored with.
    if (!tools::extensions::ComponentExtensions::IsNotNull(_carPaintManager, "CarPaintManager", &gameObject())) return;
    Paint(kColor, _isCarPart ? _carPaintManager->GetPartsColor() : _carPaintManager->GetBodyColor());
}

void CarPainter::Paint(const std::string& propertyName, const engine::Color& color) {
    if (auto* mpo = _materialPropertyOverride.Get()) mpo->SetColorProperty(propertyName, color, 0);
}

void CarPainter::PaintGate_OnPaintGateEntry(const engine::Color& bodyColor, const engine::Color& partsColor,
                                            float paintDuration) {
    SmoothPaint(kColor, _isCarPart ? partsColor : bodyColor, paintDuration);
}

void CarPainter::SmoothPaint(const std::string& propertyName, const engine::Color& color, float duration) {
    // A blend still running starts again from the colour it has reached.
    if (auto* mpo = _materialPropertyOverride.Get()) _initialColor = mpo->GetColorValue(kColor, 0);
    _propertyName = propertyName;
    _targetColor = color;
    // With a duration of 0 the next UpdatePaint goes straight to the target colour, so the
    // division by the total time is never reached with zero.
    _totalTransitionTime = _currentTransitionTime = duration;
    _canUpdatePaint = true;
}

void CarPainter::OnUpdate() {
    if (_canUpdatePaint) UpdatePaint();
}

void CarPainter::UpdatePaint() {
    if (_currentTransitionTime > 0) {
        // Rises from 0 to 1 as the remaining time falls: with 0.5 s in total and 0.3 s left, t is
        // 1 - 0.6 = 0.4.
        float t = 1.0f - _currentTransitionTime / _totalTransitionTime;
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        const engine::Color& a = _initialColor;
        const engine::Color& b = _targetColor;
        Paint(_propertyName, {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
        _currentTransitionTime -= runtime().GetTime().deltaTime;
        return;
    }
    // The last blended step can stop short of t = 1, so the target itself is painted before the
    // blend is switched off.
    Paint(_propertyName, _targetColor);
    _canUpdatePaint = false;
}

void CarPainter::DecalGate_OnDecalGateEntry(const engine::TextureAsset* decal, gates::DecalPosition decalPosition, float,
                                            int blinkAmount) {
    const std::string* texture = nullptr;
    const std::string* tint = nullptr;
    switch (decalPosition) {
        case gates::DecalPosition::Top: texture = &kDecalTex2, tint = &kDecalColor2; break;
        case gates::DecalPosition::Side: texture = &kDecalTex, tint = &kDecalColor; break;
    }
    // texture and tint are set together, so this one check covers both dereferences below.
    if (!texture) {
        tools::helpers::DebugUtils::LogError("No decals found");
        return;
    }
    if (auto* mpo = _materialPropertyOverride.Get()) mpo->SetTextureProperty(*texture, decal, 0);
    engine::StartRoutine(*this, DecalRoutine(*tint, blinkAmount));
}

engine::Routine CarPainter::DecalRoutine(const std::string& propertyName, int blinkAmount) {
    // The bound is inclusive: a blinkAmount of 2 gives three passes, 0.6 s in all, and 0 still
    // gives one.
    for (int blink = 0; blink <= blinkAmount; ++blink) {
        co_await engine::WaitSeconds(kBlinkHalf);
        Paint(propertyName, kHidden);
        co_await engine::WaitSeconds(kBlinkHalf);
        Paint(propertyName, kShown);
    }
}

TUNERUN_COMPONENT(CarPainter, "CarPainter");

}  // namespace game
