// PlayerTrigger: the base of the trigger volumes that answer only the player's car (the pickups,
// the finish lines, the drift zone, the drag strip). A collider that enters the volume counts
// only when its object carries the "Player" tag; anything else passes through unnoticed.
#pragma once

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/physics/collider.h"
#include "game/helpers/const_utils.h"

namespace game::helpers {

class PlayerTrigger : public engine::Component {
protected:
    // The car's collider has entered this object's trigger volume.
    virtual void OnPlayerEntered(engine::Collider& car) = 0;

private:
    void OnTriggerEntered(engine::Collider& other) final {
        if (other.gameObject().CompareTag(ConstUtils::PLAYER_TAG)) OnPlayerEntered(other);
    }
};

}  // namespace game::helpers
