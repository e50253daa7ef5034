// RunnerController: the keyboard and touch steps, the lean tweens, and the hand-over of control
// at the level start and at the finales. See the header for where it sits in the car.
#include "game/controllers/runner_controller.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/tween/tween.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/helpers/const_utils.h"
#include "tools/extensions/component_extensions.h"
#include "tools/helpers/debug_utils.h"

#include "game/managers/game_manager.h"

namespace game::controllers {

namespace {

const engine::Vec3 kLevel{0, 0, 0};

float ClampToBand(float x, float range) { return std::min(std::max(x, -range), range); }

}  // namespace

void RunnerController::OnStart() {
    auto gameManager = managers::GameManager::Instance();
    if (tools::extensions::ComponentExtensions::IsNotNull(gameManager, "GameManager", nullptr))
        subscriptions_.Add<&RunnerController::GameManager_OnLevelStart>(gameManager->OnLevelStart, this);
    subscriptions_.Add<&RunnerController::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
    subscriptions_.Add<&RunnerController::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&RunnerController::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&RunnerController::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
}

void RunnerController::OnDestroyed() {
    KillActiveTweens();
}

void RunnerController::OnUpdate() {
    if (_canControl) HandleControl();
}

void RunnerController::GameManager_OnLevelStart() { _canControl = true; }

void RunnerController::GarageLine_OnGarageLineCross() { TakeAwayPlayerControl(); }

// The action starts the race; the countdown calls it, not us.
void RunnerController::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) { TakeAwayPlayerControl(); }

// The drift swings the model round its pivot: steering, which writes the steering object's
// position and starts levelling tweens on the model every frame, would fight the swing. So the
// drift ends control where the car stands, without sliding it back to the centre.
void RunnerController::DriftTrigger_OnDrifting(const engine::Vec3&, const engine::Vec3&, const engine::Action&) {
    _canControl = false;
    KillActiveTweens();
}

// Both tweens start now; the second one waits out the wheelie before it brings the nose down.
// Control stays off: the preparation already took it.
void RunnerController::DragRaceTrigger_OnDragRaceStart() {
    constexpr float kWheelieTransition = 0.5f;
    RotateModel(_wheelieRotation, kWheelieTransition);
    RotateModel(kLevel, kWheelieTransition, _wheelieDuration);
}

// Both steps run on every platform: a phone has no keys, and a desktop's mouse drag is touch 0.
void RunnerController::HandleControl() {
    HandleKeyboardControl();
    HandleTouchControl();
}

// Works on the object's own local X and leaves _xPosition alone: careful, a touch that moves
// after the keys were used puts the car back where the touches last had it.
void RunnerController::HandleKeyboardControl() {
    const engine::Input& input = runtime().GetInput();
    const float axis = input.GetAxis("Horizontal");
    SetLocalX(transform().LocalPosition().x + axis * _keyboardSpeed * runtime().GetTime().deltaTime);
    // The raw axis is 0 in every frame without a key, so this levels the model then; a touch
    // that leans it in the same frame starts its tween after this one and wins.
    HandleRotation(input.GetAxisRaw("Horizontal"), helpers::ConstUtils::KEYBOARD_ROTATION_THRESHOLD);
}

// Relative steering: each frame's movement, as a share of the screen width, shifts the car by up
// to _touchSpeed x delta time; several moving fingers each add their own share.
void RunnerController::HandleTouchControl() {
    const engine::Input& input = runtime().GetInput();
    const float dt = runtime().GetTime().deltaTime;
    for (int i = 0; i < input.TouchCount(); ++i) {
        const engine::Touch& touch = input.GetTouch(i);
        switch (touch.phase) {
            case engine::TouchPhase::Began:
                _isTouchActive = true;
                break;
            case engine::TouchPhase::Moved: {
                const float dx = touch.deltaPosition.x;
                _xPosition += dt * (_touchSpeed * (dx / float(input.ScreenWidth())));
                _xPosition = ClampToBand(_xPosition, _horizontalRange);
                SetLocalX(_xPosition);
                HandleRotation(dx, helpers::ConstUtils::MOBILE_ROTATION_THRESHOLD);
                break;
            }
            case engine::TouchPhase::Stationary:
            case engine::TouchPhase::Canceled:
                break;
            case engine::TouchPhase::Ended:
                _isTouchActive = false;
                RotateModel(kLevel, _transitionDuration);
                break;
            default:
                tools::helpers::DebugUtils::LogError("Unknown touch state");
                break;
        }
    }
}

// Three separate tests: an input inside the dead band but not 0 starts nothing, so a slow drag
// keeps whatever lean the tweens already running give it.
void RunnerController::HandleRotation(float inputValue, float threshold) {
    if (inputValue > threshold) RotateModel({0, _yRotationRange, -_zRotationRange}, _transitionDuration);
    if (inputValue < -threshold) RotateModel({0, -_yRotationRange, _zRotationRange}, _transitionDuration);
    if (inputValue == 0) RotateModel(kLevel, _transitionDuration);
}

// For good: nothing gives control back after the garage line or the drag strip. _xPosition keeps
// its value; only an authored EnableControl could make it matter again.
void RunnerController::TakeAwayPlayerControl() {
    _canControl = false;
    KillActiveTweens();
    engine::Tween::LocalMove(gameObject(), {0, 0, 0}, _transitionDuration);
    RotateModel(kLevel, _transitionDuration);
}

void RunnerController::KillActiveTweens() {
    engine::Tween::Kill(gameObject());
    if (engine::GameObject* model = _modelToRotate.Get()) engine::Tween::Kill(*model);
}

// The model is a required authored reference and goes untested by design; a car made in code
// without one (or one that lost it) steers without leaning rather than fault.
void RunnerController::RotateModel(const engine::Vec3& euler, float duration, float delay) {
    engine::GameObject* model = _modelToRotate.Get();
    if (!model) return;
    auto tween = engine::Tween::LocalRotate(*model, euler, duration);
    if (delay > 0) tween.SetDelay(delay);
}

void RunnerController::SetLocalX(float x) {
    engine::Vec3 p = transform().LocalPosition();
    p.x = ClampToBand(x, _horizontalRange);
    transform().SetLocalPosition(p);
}

TUNERUN_COMPONENT(RunnerController, "RunnerController");

}  // namespace game::controllers
