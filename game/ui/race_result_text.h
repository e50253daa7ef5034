// RaceResultText: the race's outcome over the world, on the race overlay. When the player's car
// crosses the finish line (RaceResult.OnRaceResult) it shows a large "WIN" or "LOSE" in the
// result's colour, and under it the bonus the win added ("+$1K BONUS") or how far the opponent
// was ahead ("BEATEN BY 3.2 m"); both spring in (their PopIn), _showDelay seconds after the line,
// once the camera has passed under the finish banner. It hides them again when the level-complete
// panel comes up, which shows the cash with the bonus in it.
#pragma once

#include <string>

#include "engine/core/action.h"
#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "engine/text/text_label.h"

namespace game::ui {

class RaceResultText : public engine::Component {
public:
    static constexpr const char* WIN_TEXT = "WIN";
    static constexpr const char* LOSE_TEXT = "LOSE";

    // The detail line for a result: the bonus of a win, the opponent's lead for a loss.
    static std::string DetailText(int place, float margin, float bonus);

    static void Describe(engine::TypeBuilder<RaceResultText>& t) {
        t.Field("_resultText", &RaceResultText::_resultText)
            .Field("_detailText", &RaceResultText::_detailText)
            .Field("_winColor", &RaceResultText::_winColor)
            .Field("_loseColor", &RaceResultText::_loseColor)
            .Field("_showDelay", &RaceResultText::_showDelay);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void RaceResult_OnRaceResult(int place, float margin, float bonus);
    engine::Routine ShowRoutine(int place, float margin, float bonus);
    void UIManager_OnLevelComplete(const engine::Action& onLoadScene);
    void Show(bool on);

    engine::Ref<engine::TextLabel> _resultText;
    engine::Ref<engine::TextLabel> _detailText;
    engine::Color _winColor{1, 0.86f, 0.2f, 1};
    engine::Color _loseColor{1, 0.36f, 0.3f, 1};
    float _showDelay = 0;
    bool completed_ = false;  // the complete panel is up: too late to show the result

    engine::Subscriptions subscriptions_;
};

}  // namespace game::ui
