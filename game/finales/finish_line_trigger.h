// FinishLineTrigger: a line across the road that the player's car crosses at the end of a level
// (the garage line, the drag finish line). Each entry of the car calls OnLineCross, which raises
// the line's own event; lines never disarm, so a second crossing raises it again.
#pragma once

#include "engine/physics/collider.h"
#include "game/helpers/player_trigger.h"

namespace game {

class FinishLineTrigger : public helpers::PlayerTrigger {
protected:
    virtual void OnLineCross() = 0;

private:
    void OnPlayerEntered(engine::Collider&) final { OnLineCross(); }
};

}  // namespace game
