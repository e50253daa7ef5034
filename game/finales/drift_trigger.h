// DriftTrigger: the drift zone at the end of a drift level. When the player's car enters it:
// the car stops on the road and CarDrifting swings its model round the pivot into the parking
// pose (OnDrifting, which hands out the confetti as an action), the player camera swings to its
// finale offset (OnDriftingCameraAngle), and the level is complete at once; the swing, the
// parking and the confetti play while the complete panel's delay counts down.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "game/helpers/player_trigger.h"

namespace game {

class DriftTrigger final : public helpers::PlayerTrigger {
public:
    // carPosition, carRotation (Euler degrees), onConfettiEffect
    static inline engine::Event<engine::Vec3, engine::Vec3, engine::Action> OnDrifting{"DriftTrigger.OnDrifting"};
    // followOffset, duration (seconds)
    static inline engine::Event<engine::Vec3, float> OnDriftingCameraAngle{"DriftTrigger.OnDriftingCameraAngle"};
    // the car is parked
    static inline engine::Event<> OnDriftingComplete{"DriftTrigger.OnDriftingComplete"};

    static void Describe(engine::TypeBuilder<DriftTrigger>& t) {
        t.Field("_carPosition", &DriftTrigger::_carPosition)
            .Field("_carRotation", &DriftTrigger::_carRotation)
            .Field("_levelCompleteFollowOffset", &DriftTrigger::_levelCompleteFollowOffset)
            .Field("_transitionDuration", &DriftTrigger::_transitionDuration)
            .Field("_confettiArray", &DriftTrigger::_confettiArray)
            .Check(&DriftTrigger::CheckLoaded);
    }

protected:
    void OnPlayerEntered(engine::Collider& car) override;

private:
    void PlayConfettiEffect();
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    // The parking pose of the car's model, in the model's parent's space; only the Y angle of
    // the rotation (the parking heading, 0 up to 360) matters to the swing.
    engine::Vec3 _carPosition{0, 0, 0};
    engine::Vec3 _carRotation{0, 0, 0};
    engine::Vec3 _levelCompleteFollowOffset{0, 0, 0};
    float _transitionDuration = 1;
    std::vector<engine::Ref<engine::GameObject>> _confettiArray;
};

}  // namespace game
