// HUD: the in-game overlay (the settings button and what sits with it at the top of the screen).
// At creation it takes its position from a table by the screen's aspect ratio, so that tall
// phones keep it clear of the notch and wide tablets keep it near the edge; it hides itself and
// everything under it when the car crosses the garage line or reaches the drag strip.
//
// The table is authored in descending order of ratio ("Add ratios in descending order"); the
// first row whose ratio is at most the screen's wins, so list order decides, not the best fit.
// No row, or no main camera, leaves the HUD where it was authored. For an element of the canvas
// the position is its offset in reference pixels (the UIRect adds it to its anchored place).
#pragma once

#include <vector>

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "game/helpers/screen_shape_position.h"

namespace game {

class HUD : public engine::Component {
public:
    HUD() { SkipFrameUpdates(); }

    // The row the table gives a screen of this aspect ratio, or null.
    static const helpers::AspectRatioToPosition* RowFor(const std::vector<helpers::AspectRatioToPosition>& rows,
                                                        float aspectRatio);

    static void Describe(engine::TypeBuilder<HUD>& t) {
        // Add ratios in descending order.
        t.Field("_aspectRatioToPositions", &HUD::_aspectRatioToPositions);
    }

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void GarageLine_OnGarageLineCross();
    void DragRaceTrigger_OnDragRacePreparation(engine::Action onDragRaceStart);

    std::vector<helpers::AspectRatioToPosition> _aspectRatioToPositions;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
