/*
 * Starts a routine at creation that writes each step into the object's own label and waits between
 * steps.
 */
#include "game/ui/countdown_text.h"

#include "engine/object/game_object.h"

namespace game::ui {

void CountdownText::OnCreated() {
    _countdownText = gameObject().GetComponent<engine::TextLabel>();
    engine::StartRoutine(*this, CountdownRoutine());
}

engine::Routine CountdownText::CountdownRoutine() {
    for (const char* step : {"3", "2", "1", "GO"}) {
        Show(step);
        co_await engine::WaitSeconds(1);
    }
    // The wait after the last step counts too, so this runs about four seconds after creation.
    gameObject().SetActive(false);
}

void CountdownText::Show(const char* text) {
    if (engine::TextLabel* label = _countdownText.Get()) label->SetText(text);
}

TUNERUN_COMPONENT(CountdownText, "CountdownText");

}  // namespace game::ui
