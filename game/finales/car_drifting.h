// CarDrifting: the drift finale on the player's car. On DriftTrigger.OnDrifting the car's model
// swings round the pivot (about world up, _driftingSpeed degrees a second) until it has ended
// _turnNo frames within the drift tolerance of the parking heading; then it turns to the exact
// heading in 0.1 s while it moves to the parking position, and when it is there it calls the
// zone's confetti action.
//
// The heading is the model's local Euler Y read back in 0 up to 360, compared with the parking
// heading as a plain number: a parking heading of 0 is met by headings below 5 degrees, never by
// headings just under 360. The count goes up once per frame inside the tolerance (not once per
// turn) and is never reset, so a second drift of the same car ends in its first frame.
//
// The labels over the car (_carLabels: its price, its feedback words) sit beside the model under
// the steering object, which stays where the car stopped; from the drift on they keep standing
// over the model as it swings and parks, late in each frame, after the parking tweens.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace game {

class CarDrifting : public engine::Component {
public:
    bool IsDrifting() const { return _canDrift; }
    int CurrentTurnNo() const { return _currentTurnNo; }

    static void Describe(engine::TypeBuilder<CarDrifting>& t) {
        t.Field("_carModel", &CarDrifting::_carModel)
            .Field("_driftingPivot", &CarDrifting::_driftingPivot)
            .Field("_transitionDuration", &CarDrifting::_transitionDuration)
            .Field("_driftingSpeed", &CarDrifting::_driftingSpeed)
            .Field("_turnNo", &CarDrifting::_turnNo)
            .Field("_carLabels", &CarDrifting::_carLabels)
            .Check(&CarDrifting::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnDestroyed() override;

private:
    void DriftTrigger_OnDrifting(const engine::Vec3& carPosition, const engine::Vec3& carRotation,
                                 const engine::Action& onConfettiEffect);
    void Park();
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::GameObject> _carModel;
    engine::Ref<engine::GameObject> _driftingPivot;
    float _transitionDuration = 0.5f;
    float _driftingSpeed = 200;
    int _turnNo = 2;
    std::vector<engine::Ref<engine::GameObject>> _carLabels;
    engine::Action onDriftingComplete;
    engine::Vec3 _targetPosition{0, 0, 0};
    float _targetYRotation = 0;
    int _currentTurnNo = 0;
    bool _canDrift = false;
    // Each label's place relative to the model when the drift began, in their parent's space.
    std::vector<engine::Vec3> labelOffsets_;
    bool labelsFollow_ = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
