// UIManager: the event hub between gameplay and the overlay. Before its first frame it adds the
// overlay scene (every level scene brings its own UIManager, and a single-mode load of the next
// level takes the old overlay away with the old level). The overlay's panels subscribe to its
// events; gameplay calls its operations.
#pragma once

#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/event.h"
#include "engine/routine/routine.h"
#include "tools/helpers/singleton.h"

namespace game::managers {

class UIManager : public tools::helpers::Singleton<UIManager> {
public:
    // duration
    engine::Event<float> OnHurt{"UIManager.OnHurt"};
    // onLoadScene
    engine::Event<engine::Action> OnLevelComplete{"UIManager.OnLevelComplete"};
    // duration, onTransitionComplete
    engine::Event<float, engine::Action> OnLevelFail{"UIManager.OnLevelFail"};
    engine::Event<> OnScoreUpdate{"UIManager.OnScoreUpdate"};

    // Raises OnLevelComplete(onLoadScene) after `delay` seconds of game time.
    void LevelComplete(float delay, engine::Action onLoadScene);
    void LevelReloadTransition(float duration, engine::Action onTransitionComplete);
    void FlashHurtScreen(float duration);
    void UpdateScoreText();

    static void Describe(engine::TypeBuilder<UIManager>& t) { DescribeBase(t); }

protected:
    void OnStart() override;

private:
    engine::Routine LevelCompleteUIRoutine(float delay, engine::Action onLoadScene);
};

}  // namespace game::managers
