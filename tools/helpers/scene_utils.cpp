/*
 * Passes scene loads on to the current runtime, so a runtime must exist before any call here; the
 * form without a mode replaces what is loaded.
 */
#include "tools/helpers/scene_utils.h"

#include "engine/runtime/runtime.h"

namespace tools::helpers {

void SceneUtils::LoadSpecificScene(int sceneIndex) { LoadSpecificScene(sceneIndex, engine::LoadMode::Single); }

void SceneUtils::LoadSpecificScene(int sceneIndex, engine::LoadMode loadMode) {
    engine::Runtime::Current()->LoadScene(sceneIndex, loadMode);
}

void SceneUtils::ReloadScene() {
    engine::Runtime& rt = *engine::Runtime::Current();
    rt.LoadScene(rt.ActiveSceneBuildIndex(), engine::LoadMode::Single);
}

}  // namespace tools::helpers
