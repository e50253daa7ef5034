// AspectRatioToPosition: one row of the HUD's placement table: from this screen aspect ratio
// (width / height) on, the HUD object sits at this position.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"

namespace game::helpers {

struct AspectRatioToPosition {
    float ratio = 0;
    engine::Vec3 position{0, 0, 0};

    static void Describe(engine::TypeBuilder<AspectRatioToPosition>& t) {
        t.Field("ratio", &AspectRatioToPosition::ratio).Field("position", &AspectRatioToPosition::position);
    }
};

}  // namespace game::helpers
