#include "game/managers/level_manager.h"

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
    const int count = s.GetInt(ConstUtils::IN_GAME_LEVEL_COUNT, 1);
    // A stored index at or beyond the last level (also one left by a bigger build) wraps.
    const int next = last < _totalSceneCount - 1 ? last + 1 : _firstLevelSceneIndex;
    // One write for both, so a kill cannot keep the new index with the old count.
    engine::SettingsStore::Batch batch(s);
    s.SetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, next);
    s.SetInt(ConstUtils::IN_GAME_LEVEL_COUNT, count + 1);
    return next;
}

TUNERUN_COMPONENT(LevelManager, "LevelManager");

}  // namespace game::managers
