// RaceResult: who won the drag race, and by how much. It sits on the player's car. From the race's
// start it watches for the opponent's nose (its root plus _noseLength along the strip) passing
// the finish line; the player's car has crossed when the line says so (OnDragLineCross). When the
// player's car crosses it raises OnRaceResult once: place 1 if the opponent was not over the line
// yet, with the player's lead at that moment; place 2 if it was, with how far the player's car
// was behind when the opponent crossed. A win adds _winBonus to the level's cash. The level
// completes either way.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace game {

class RaceResult : public engine::Component {
public:
    static constexpr int WIN_PLACE = 1;
    static constexpr int LOSE_PLACE = 2;

    // place (1 or 2), margin (metres the winner led by when it crossed: above 0 for a win, below
    // 0 for a loss), the bonus added to the level's cash (0 for a loss)
    static inline engine::Event<int, float, float> OnRaceResult{"RaceResult.OnRaceResult"};

    static void Describe(engine::TypeBuilder<RaceResult>& t) {
        t.Field("_opponent", &RaceResult::_opponent)
            .Field("_finishLine", &RaceResult::_finishLine)
            .Field("_noseLength", &RaceResult::_noseLength)
            .Field("_winBonus", &RaceResult::_winBonus)
            .Check(&RaceResult::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void DragRaceTrigger_OnDragRaceStart() { isRacing_ = true; }
    void DragLineTrigger_OnDragLineCross();
    // How far the player's car is ahead of the opponent along the car's heading (0 without one).
    float Lead() const;
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::GameObject> _opponent;
    engine::Ref<engine::GameObject> _finishLine;
    float _noseLength = 2;
    float _winBonus = 500;
    bool isRacing_ = false;
    bool opponentHasFinished_ = false;
    float leadWhenOpponentFinished_ = 0;
    bool hasFinished_ = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
