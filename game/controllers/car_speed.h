// CarSpeed: the tap race on the player's car. From the race's start to the drag finish line,
// the tap value (see TapRule) sets the car's top speed on its path follower, from _minTopSpeed
// at 0 to _maxTopSpeed at 1. After the finish line the last top speed set stays in force.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "game/controllers/path_follow_controller.h"

namespace game {

class CarSpeed : public engine::Component {
public:
    float TapValue() const { return _initialValue; }
    bool CanInteract() const { return _canInteract; }

    static void Describe(engine::TypeBuilder<CarSpeed>& t) {
        t.Field("_pathFollowController", &CarSpeed::_pathFollowController)
            .Field("_minTopSpeed", &CarSpeed::_minTopSpeed)
            .Field("_maxTopSpeed", &CarSpeed::_maxTopSpeed)
            .Field("_userTapIncrement", &CarSpeed::_userTapIncrement)
            .Field("_tapDecrement", &CarSpeed::_tapDecrement)
            .Check(&CarSpeed::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void DragRaceTrigger_OnDragRaceStart() { _canInteract = true; }
    void DragLineTrigger_OnDragLineCross() { _canInteract = false; }
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<controllers::PathFollowController> _pathFollowController;
    float _minTopSpeed = 20;
    float _maxTopSpeed = 40;
    float _userTapIncrement = 0.1f;
    float _tapDecrement = 0.5f;
    float _initialValue = 0;
    bool _canInteract = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
