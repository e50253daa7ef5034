// PartsGateStyler: dresses a parts gate's sign once, at creation: the middle background takes
// the gate's tint (green on good gates, red on bad ones in the game's prefabs) and the picture
// renderer shows the part on offer. A missing renderer skips only its own step.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/sprite_source.h"

namespace game::gates {

class PartsGateStyler : public engine::Component {
public:
    PartsGateStyler() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<PartsGateStyler>& t) {
        t.Field("_color", &PartsGateStyler::_color)
            .Field("_partImage", &PartsGateStyler::_partImage)
            .Field("_midBgRenderer", &PartsGateStyler::_midBgRenderer)
            .Field("_partImageRenderer", &PartsGateStyler::_partImageRenderer);
    }

protected:
    void OnCreated() override { TryApplyStyle(); }

private:
    void TryApplyStyle();

    engine::Color _color{1, 1, 1, 1};
    engine::SpriteSource _partImage;
    engine::Ref<engine::SpriteRenderer> _midBgRenderer;
    engine::Ref<engine::SpriteRenderer> _partImageRenderer;
};

}  // namespace game::gates
