// GameManager: the level's start, completion and failure. The start panel's tap raises
// OnLevelStart; the end of the road (or the drift zone) calls LevelComplete, which persists the
// next level at once and asks the UIManager for the complete panel after _levelLoadDelay;
// LevelFail fades the overlay's cover in over the same delay and reloads the level.
//
// One per level scene, reached through Singleton<GameManager>::Instance().
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "tools/helpers/singleton.h"

namespace game::managers {

class GameManager : public tools::helpers::Singleton<GameManager> {
public:
    engine::Event<> OnLevelStart{"GameManager.OnLevelStart"};
    engine::Event<> OnLevelComplete{"GameManager.OnLevelComplete"};
    engine::Event<> OnLevelFail{"GameManager.OnLevelFail"};

    // The start panel's tap.
    void LevelStart();
    // The level is won. Callers call it once per level: there is no guard against a second call.
    void LevelComplete();
    // The level is lost: the overlay fades in and the level is loaded again. Only the overlay's
    // restart button calls it. A completion while that reload is under way is ignored, or the
    // replayed level would start with the next one already stored and its own completion skip it.
    void LevelFail();

    static void Describe(engine::TypeBuilder<GameManager>& t) {
        DescribeBase(t);
        t.Field("_levelLoadDelay", &GameManager::_levelLoadDelay)
            .Operation("LevelStart", &GameManager::LevelStart)
            .Operation("LevelComplete", &GameManager::LevelComplete)
            .Operation("LevelFail", &GameManager::LevelFail);
    }

private:
    float _levelLoadDelay = 1.0f;
    bool _isReloading = false;
};

}  // namespace game::managers
