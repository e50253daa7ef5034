// The showcase scene's director: sets an animator trigger when the scene starts (the garage
// door's "Open") and, once the frame drawn at `_statsAt` seconds is out, logs what drawing it
// cost ("showcase frame: N draw calls, T triangles, I items"), so a screenshot run at that time
// reports the draw calls of the very frame it saved. Without a renderer it logs nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace fixtures {

class ShowcaseDirector : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ShowcaseDirector>& t) {
        t.Field("_animator", &ShowcaseDirector::_animator)
            .Field("_trigger", &ShowcaseDirector::_trigger)
            .Field("_statsAt", &ShowcaseDirector::_statsAt);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::Animator> _animator;
    std::string _trigger = "Open";
    float _statsAt = 1;  // seconds of unscaled time; below 0 logs nothing

    int64_t shotFrame_ = -1;
    bool logged_ = false;
};

}  // namespace fixtures
