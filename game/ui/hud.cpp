/*
 * Places the overlay once, at creation, from the table row that matches the screen, then waits for
 * either of two race events to switch its object off. Nothing here switches it on again or repeats
 * the placement if the screen changes size.
 */
#include "game/ui/hud.h"

#include "engine/graphics/render_service.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/garage_line_trigger.h"

namespace game {

const helpers::AspectRatioToPosition* HUD::RowFor(const std::vector<helpers::AspectRatioToPosition>& rows,
                                                  float aspectRatio) {
    // With rows 2.0, 1.5 and 0.5, an aspect of 0.6 passes over the first two and takes 0.5; an
    // aspect of 0.4 gets null.
    for (const helpers::AspectRatioToPosition& row : rows)
        if (row.ratio <= aspectRatio) return &row;
    return nullptr;
}

void HUD::OnCreated() {
    auto* render = runtime().Find<engine::RenderService>();
    // The height check also guards the division below.
    if (!render || !render->MainCamera() || render->ScreenHeight() <= 0) return;
    const float aspect = float(render->ScreenWidth()) / float(render->ScreenHeight());
    if (const helpers::AspectRatioToPosition* row = RowFor(_aspectRatioToPositions, aspect))
        transform().SetLocalPosition(row->position);
}

void HUD::OnStart() {
    subscriptions_.Add<&HUD::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
    subscriptions_.Add<&HUD::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
}

void HUD::GarageLine_OnGarageLineCross() { gameObject().SetActive(false); }

void HUD::DragRaceTrigger_OnDragRacePreparation(engine::Action) { gameObject().SetActive(false); }

TUNERUN_COMPONENT(HUD, "HUD");

}  // namespace game
