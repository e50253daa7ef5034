#include "game/managers/level_manager.h"

#include <limits>

#include "game/helpers/const_utils.h"
#include "game/helpers/scene_index.h"

namespace game::managers {

using helpers::ConstUtils;

namespace {
constexpr int kGame = int(helpers::SceneIndex::GAME);
}

void LevelManager::OnAwake() {
    Singleton::OnAwake();
    const engine::SettingsStore& s = runtime().Settings();
    _totalSceneCount = s.GetInt(ConstUtils::TOTAL_SCENE_COUNT, kGame);
    _firstLevelSceneIndex = s.GetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX, kGame);
}

int LevelManager::GetNextSceneIndex() {
    engine::SettingsStore& s = runtime().Settings();
    const int last = s.GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, kGame);
    int count = s.GetInt(ConstUtils::IN_GAME_LEVEL_COUNT, 1);
    // The count starts at 1 and only grows by one a level: a stored count below that, or one
    // with no room left to grow, is a corrupt store, and counting starts again.
    if (count < 1 || count == std::numeric_limits<int>::max()) count = 1;
    // A stored index at or beyond the last level (also one left by a bigger build) wraps. The
    // comparison is written so that no stored or authored value can overflow it.
    const int next = last < _totalSceneCount && last + 1 < _totalSceneCount ? last + 1 : _firstLevelSceneIndex;
    // One write for both, so a kill cannot keep the new index with the old count.
    engine::SettingsStore::Batch batch(s);
    s.SetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, next);
    s.SetInt(ConstUtils::IN_GAME_LEVEL_COUNT, count + 1);
    return next;
}

TUNERUN_COMPONENT(LevelManager, "LevelManager");

}  // namespace game::managers
