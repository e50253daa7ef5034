// CarWheel: spins a wheel set of the player's car (the wheels are the direct children of its
// object) while the car drives, and holds it still before the start, at the drag strip until the
// race starts, and once the drift finale has parked the car. It keeps the car-wide flag
// IsWheelRotating on the parts manager two levels up, so that a wheel set a parts gate switches
// on later starts in the state the car is in.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/car/car_parts_manager.h"

namespace game {

class CarWheel : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CarWheel>& t) {
        t.Field("_rotationAxis", &CarWheel::_rotationAxis).Field("_rotationSpeed", &CarWheel::_rotationSpeed);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void RotateWheels();
    void StopWheels();
    void GameManager_OnLevelStart();
    void DragRaceTrigger_OnDragRacePreparation(engine::Action onDragRaceStart);
    void DragRaceTrigger_OnDragRaceStart();
    void DriftTrigger_OnDriftingComplete();

    engine::Vec3 _rotationAxis{1, 0, 0};
    float _rotationSpeed = 2500;  // degrees per second
    engine::Ref<CarPartsManager> _carPartsManager;
    std::vector<engine::Ref<engine::GameObject>> _wheels;
    bool _canRotate = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
