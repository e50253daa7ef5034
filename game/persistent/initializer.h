// Initializer: the launch. It sits in the start-up scene (build index 0), survives every scene
// load, writes the build's scene count and first level index for the LevelManager, and opens
// the splash on the very first launch or the level to play on every later one.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "game/helpers/scene_index.h"

namespace game::persistent {

class Initializer : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Initializer>& t) {
        t.Field("_totalSceneCount", &Initializer::_totalSceneCount)
            .Field("_firstLevelSceneIndex", &Initializer::_firstLevelSceneIndex)
            .Check(&Initializer::CheckLoaded);
    }

    // The scene a returning player opens: the stored level, or the first level when the stored
    // index is no level of this build (an update that removed levels, a hand-edited store).
    static int LevelToOpen(int storedIndex, int firstLevelSceneIndex, int sceneCount);

protected:
    void OnCreated() override;

private:
    // The authored counts against the build list: a wrong one would only show later, as a
    // level load that names the build list instead of this scene.
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    int _totalSceneCount = 0;
    int _firstLevelSceneIndex = int(helpers::SceneIndex::GAME);
};

}  // namespace game::persistent
