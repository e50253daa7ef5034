// RaceBonusText: the line on the level-complete panel that says a won race added to the cash
// shown above it ("+$1K RACE WIN BONUS"). It keeps the bonus of the level's race result and
// shows the line with the panel (UIManager.OnLevelComplete) only when there was one; levels
// without a race, and lost races, leave it hidden.
#pragma once

#include <string>

#include "engine/core/action.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"

namespace game::ui {

class RaceBonusText : public engine::Component {
public:
    static std::string BonusText(float bonus);

    static void Describe(engine::TypeBuilder<RaceBonusText>& t) { t.Field("_bonusText", &RaceBonusText::_bonusText); }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void RaceResult_OnRaceResult(int, float, float bonus) { bonus_ = bonus; }
    void UIManager_OnLevelComplete(const engine::Action& onLoadScene);

    engine::Ref<engine::TextLabel> _bonusText;
    float bonus_ = 0;

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
