/*
 * Shows the hint from the level-start event until OnUpdate finds that the joystick moves the car,
 * has lost control or is gone. showing_ gates the per-frame work, while done_ is never reset, so a
 * later level start cannot bring the hint back. The hand is placed from angle_ around centre_.
 */
#include "game/ui/joystick_hint.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/ui/ui_rect.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game::ui {

namespace {
constexpr float kTurn = 6.2831853f;
}  // namespace

void JoystickHint::OnCreated() {
    // The centre is read before the hint first runs, because OnUpdate overwrites the anchored
    // position with points on the circle.
    if (engine::GameObject* hand = _hand.Get())
        if (const engine::UIRect* r = hand->GetComponent<engine::UIRect>()) centre_ = r->AnchoredPosition();
    Show(false);
}

void JoystickHint::OnStart() {
    auto gameManager = managers::GameManager::Instance();
    if (tools::extensions::ComponentExtensions::IsNotNull(gameManager, "GameManager", nullptr))
        subscriptions_.Add<&JoystickHint::GameManager_OnLevelStart>(gameManager->OnLevelStart, this);
}

void JoystickHint::GameManager_OnLevelStart() {
    if (!done_) Show(true);
}

void JoystickHint::OnUpdate() {
    if (!showing_) return;
    const controllers::JoystickController* joystick = _joystick.Get();
    // The first drag that moves the car, or the end of the control, and the hint has done its job.
    if (!joystick || joystick->CanMove() || !joystick->CanControl()) {
        done_ = true;
        Show(false);
        return;
    }
    // Adds the frame's share of a full turn: with a period of 1.6 s, 0.4 s of game time is a
    // quarter turn. The fmod keeps the angle below one turn, so it does not lose precision as it
    // grows.
    if (_period > 0) angle_ = std::fmod(angle_ + kTurn * runtime().GetTime().deltaTime / _period, kTurn);
    if (engine::GameObject* hand = _hand.Get())
        if (engine::UIRect* r = hand->GetComponent<engine::UIRect>())
            r->SetAnchoredPosition(centre_ + engine::Vec2(std::cos(angle_), std::sin(angle_)) * _radius);
}

void JoystickHint::Show(bool on) {
    showing_ = on;
    if (engine::GameObject* hint = _hint.Get()) hint->SetActive(on);
}

void JoystickHint::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    // Zero passes both checks: a radius of 0 holds the hand at the middle, and a period of 0
    // leaves it still on the ring.
    if (_radius < 0) ctx.Error(where + "._radius", "the hand's circle cannot be below 0 pixels");
    if (_period < 0) ctx.Error(where + "._period", "a round cannot take less than 0 s");
}

TUNERUN_COMPONENT(JoystickHint, "JoystickHint");

}  // namespace game::ui
