#include "game/persistent/initializer.h"

#include "engine/app/game_run.h"
#include "engine/runtime/runtime.h"
#include "game/helpers/const_utils.h"
#include "tools/helpers/scene_utils.h"

namespace game::persistent {

using helpers::ConstUtils;
using tools::helpers::SceneUtils;

namespace {
// --level N starts as a returning player: the first launch is over ("FirstTimePlaying", which
// reads the other way round from its value: 1 means the first run is over) and the level to open
// is N, the keys this initializer reads when the start-up scene runs.
[[maybe_unused]] const bool kReturningPlayerKeys = [] {
    engine::GameRun::SetReturningPlayerKeys(ConstUtils::FIRST_TIME_PLAYING, ConstUtils::LAST_PLAYED_SCENE_INDEX);
    return true;
}();
}  // namespace

int Initializer::LevelToOpen(int storedIndex, int firstLevelSceneIndex, int sceneCount) {
    return storedIndex >= firstLevelSceneIndex && storedIndex < sceneCount ? storedIndex : firstLevelSceneIndex;
}

void Initializer::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    const int scenes = runtime().SceneCount();
    const std::string listed = "build.json lists " + std::to_string(scenes) + " scenes";
    if (_totalSceneCount != scenes) {
        ctx.Error(where + "._totalSceneCount", "is " + std::to_string(_totalSceneCount) + ", but " + listed);
    } else if (scenes <= int(helpers::SceneIndex::GAME)) {
        // The splash always goes on to the first level scene, whatever the fields say.
        ctx.Error(where + "._totalSceneCount",
                  listed + ", too few to hold a level (the first level scene is build index " +
                      std::to_string(int(helpers::SceneIndex::GAME)) + ")");
    }
    if (_firstLevelSceneIndex < 0 || _firstLevelSceneIndex >= scenes)
        ctx.Error(where + "._firstLevelSceneIndex", "is " + std::to_string(_firstLevelSceneIndex) +
                                                         ", which is no build index (" + listed + ", from 0 to " +
                                                         std::to_string(scenes - 1) + ")");
}

void Initializer::OnCreated() {
    engine::Runtime& rt = runtime();
    rt.KeepAcrossSceneLoads(&gameObject());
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
