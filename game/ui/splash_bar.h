// SplashBar: the splash scene's loading bar. It fills linearly over _loadingTime seconds of game
// time and then opens the first level scene; the splash always continues with the first level,
// never with the saved one (only a first launch shows the splash).
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/ui_image.h"

namespace game::ui {

class SplashBar : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SplashBar>& t) {
        t.Field("_fillMask", &SplashBar::_fillMask).Field("_loadingTime", &SplashBar::_loadingTime);
    }

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::UIImage> _fillMask;
    float _loadingTime = 3.0f;
    float _startTime = 0.0f;  // the time spent so far, despite its name
    bool _isLoading = true;
};

}  // namespace game::ui
