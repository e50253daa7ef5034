// LevelManager: the progress through the level scenes. At creation it copies the build's scene
// count and first level index from the settings (the Initializer writes them at every launch);
// at every completion GetNextSceneIndex moves "LastPlayedSceneIndex" on to the next level,
// wrapping from the last level of the build to the first, and counts "InGameLevelCount".
#pragma once

#include "engine/data/type_info.h"
#include "tools/helpers/singleton.h"

namespace game::managers {

class LevelManager : public tools::helpers::Singleton<LevelManager> {
public:
    // Advances and persists the progress; returns the build index of the next level scene.
    int GetNextSceneIndex();

    int TotalSceneCount() const { return _totalSceneCount; }

    static void Describe(engine::TypeBuilder<LevelManager>& t) { DescribeBase(t); }

protected:
    void OnAwake() override;

private:
    int _totalSceneCount = 0;
    int _firstLevelSceneIndex = 0;
};

}  // namespace game::managers
