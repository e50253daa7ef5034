#include "game/ui/splash_bar.h"

#include "engine/runtime/runtime.h"
#include "game/helpers/scene_index.h"
#include "tools/helpers/scene_utils.h"

namespace game::ui {

void SplashBar::OnCreated() {
    _startTime = 0.0f;
    _isLoading = true;
    if (_fillMask) _fillMask->SetFillAmount(0.0f);
}

void SplashBar::OnUpdate() {
    // The same allowance as the timed routines: 180 float steps of 1/60 s add up a hair short of
    // 3 s, and that must not cost a frame.
    if (_startTime >= _loadingTime - 1e-5f && _isLoading) {
        _isLoading = false;
        tools::helpers::SceneUtils::LoadSpecificScene(int(helpers::SceneIndex::GAME));
        return;
    }
    _startTime += runtime().GetTime().deltaTime;
    // May go a little above 1 on the last frames; the image shows that as full.
    if (_fillMask) _fillMask->SetFillAmount(_startTime / _loadingTime);
}

TUNERUN_COMPONENT(SplashBar, "SplashBar");

}  // namespace game::ui
