#include "game/persistent/initializer.h"

#include "engine/runtime/runtime.h"
#include "game/helpers/const_utils.h"
#include "tools/helpers/scene_utils.h"

namespace game::persistent {

using helpers::ConstUtils;
using tools::helpers::SceneUtils;

int Initializer::LevelToOpen(int storedIndex, int firstLevelSceneIndex, int sceneCount) {
    return storedIndex >= firstLevelSceneIndex && storedIndex < sceneCount ? storedIndex : firstLevelSceneIndex;
}

void Initializer::OnCreated() {
    engine::Runtime& rt = runtime();
    rt.DontDestroyOnLoad(&gameObject());
    engine::SettingsStore& s = rt.Settings();
    s.SetInt(ConstUtils::TOTAL_SCENE_COUNT, _totalSceneCount);
    s.SetInt(ConstUtils::FIRST_LEVEL_SCENE_INDEX, _firstLevelSceneIndex);

    if (s.GetInt(ConstUtils::FIRST_TIME_PLAYING, 0) != 0) {
        const int stored = s.GetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, int(helpers::SceneIndex::GAME));
        // A stored index that names no level of the build would stop the run with a load error
        // before the player sees anything; the first level is opened instead, and stored, so
        // that the next completion moves on from the level actually played.
        const int level = LevelToOpen(stored, _firstLevelSceneIndex, rt.SceneCount());
        if (level != stored) s.SetInt(ConstUtils::LAST_PLAYED_SCENE_INDEX, level);
        SceneUtils::LoadSpecificScene(level);
        return;
    }
    SceneUtils::LoadSpecificScene(int(helpers::SceneIndex::SPLASH));
    s.SetInt(ConstUtils::FIRST_TIME_PLAYING, 1);
}

TUNERUN_COMPONENT(Initializer, "Initializer");

}  // namespace game::persistent
