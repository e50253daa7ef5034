// Scene loading by build index for game code: asynchronous loads through the current runtime,
// applied at the start of the next frame. Objects marked to survive scene loads stay.
#pragma once

#include "engine/scene/scene.h"

namespace tools::helpers {

class SceneUtils {
public:
    // Replaces all loaded scenes with the scene of that build index.
    static void LoadSpecificScene(int sceneIndex);
    static void LoadSpecificScene(int sceneIndex, engine::LoadMode loadMode);
    // Loads the active scene again in single mode (the level scene: an added overlay scene never
    // becomes the active one).
    static void ReloadScene();
};

}  // namespace tools::helpers
