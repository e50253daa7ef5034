/*
 * Redraws the ring and knob each late update from the controller's start and current positions,
 * converting screen pixels to the canvas's reference units. It keeps no touch state of its own, so
 * visibility is decided afresh every time.
 */
#include "game/ui/joystick_view.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace game::ui {

namespace {

// Puts an element anchored at the canvas's bottom-left corner at a screen point.
void PlaceAt(engine::GameObject& o, const engine::Vec2& referencePoint) {
    if (engine::UIRect* r = o.GetComponent<engine::UIRect>()) r->SetAnchoredPosition(referencePoint);
}

}  // namespace

void JoystickView::OnCreated() { Show(false); }

void JoystickView::OnLateUpdate() {
    controllers::JoystickController* joystick = _joystick.Get();
    const engine::Input& input = runtime().GetInput();
    const bool on = joystick && joystick->CanControl() && input.PointerHeld();
    Show(on);
    if (!on) return;
    const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor(input.ScreenWidth(), input.ScreenHeight()) : 1.0f;
    // Both points are divided by the canvas scale so they share units with the radius: pixel 300
    // at scale 2 becomes 150.
    const engine::Vec2 centre = engine::Vec2(joystick->StartPosition()) / scale;
    engine::Vec2 knob = engine::Vec2(joystick->CurrentPosition()) / scale - centre;
    const float len = glm::length(knob);
    // Shortens the offset but keeps its direction: with a radius of 90, an offset of (120, 0)
    // becomes (90, 0). An offset inside the radius is left as it is.
    if (len > _radius) knob *= _radius / len;
    if (engine::GameObject* base = _base.Get()) PlaceAt(*base, centre);
    if (engine::GameObject* k = _knob.Get()) PlaceAt(*k, centre + knob);
}

void JoystickView::Show(bool on) {
    if (engine::GameObject* base = _base.Get()) base->SetActive(on);
    if (engine::GameObject* k = _knob.Get()) k->SetActive(on);
}

TUNERUN_COMPONENT(JoystickView, "JoystickView");

}  // namespace game::ui
