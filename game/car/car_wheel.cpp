/*
 * Turns level, drag-race and drift events into one rotate flag, which the frame update checks
 * before it turns the wheels. Creation looks up the parts manager and collects the child objects;
 * start subscribes the handlers. Each handler goes through one of two switches that write the
 * local flag and, if a manager was found, the shared one that a set created later reads.
 */
#include "game/car/car_wheel.h"

#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game {

using game::managers::GameManager;

void CarWheel::OnCreated() {
    engine::GameObject* parent = gameObject().ParentObject();
    // A set without a parent or grandparent ends up with no manager: it still spins, but shares no
    // state.
    engine::GameObject* grandparent = parent ? parent->ParentObject() : nullptr;
    _carPartsManager = grandparent ? grandparent->GetComponent<CarPartsManager>() : nullptr;
    for (engine::Transform* child : transform().Children()) _wheels.push_back(&child->gameObject());
    if (CarPartsManager* parts = _carPartsManager.Get(); parts && parts->IsWheelRotating()) _canRotate = true;
}

void CarWheel::OnStart() {
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&CarWheel::GameManager_OnLevelStart>(GameManager::Instance()->OnLevelStart, this);
    subscriptions_.Add<&CarWheel::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&CarWheel::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&CarWheel::DriftTrigger_OnDriftingComplete>(DriftTrigger::OnDriftingComplete, this);
}

void CarWheel::OnUpdate() {
    if (!_canRotate) return;
    // Delta time keeps the spin independent of frame rate: at 2500 degrees per second, a 0.02 s
    // frame turns a wheel 50 degrees.
    const engine::Vec3 turn = _rotationAxis * (_rotationSpeed * runtime().GetTime().deltaTime);
    for (const auto& wheel : _wheels)
        if (engine::GameObject* w = wheel.Get()) w->transform().Rotate(turn);
}

void CarWheel::RotateWheels() {
    _canRotate = true;
    if (CarPartsManager* parts = _carPartsManager.Get()) parts->SetIsWheelRotating(true);
}

void CarWheel::StopWheels() {
    _canRotate = false;
    if (CarPartsManager* parts = _carPartsManager.Get()) parts->SetIsWheelRotating(false);
}

void CarWheel::GameManager_OnLevelStart() { RotateWheels(); }

void CarWheel::DragRaceTrigger_OnDragRacePreparation(engine::Action) { StopWheels(); }

void CarWheel::DragRaceTrigger_OnDragRaceStart() { RotateWheels(); }

void CarWheel::DriftTrigger_OnDriftingComplete() { StopWheels(); }

TUNERUN_COMPONENT(CarWheel, "CarWheel");

}  // namespace game
