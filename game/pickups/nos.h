// NOS: the nitro pickup; it widens the camera, lengthens the exhaust flames and speeds up
// the speed lines for a while.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"

namespace game {

class NOS : public engine::Component {
public:
    // duration (seconds), fov (degrees), speedLineIncrement
    static inline engine::Event<float, float, float> OnNOSCollection{"NOS.OnNOSCollection"};

    static void Describe(engine::TypeBuilder<NOS>&) {}
};

}  // namespace game
