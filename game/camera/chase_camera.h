// ChaseCamera: keeps the level's camera behind and above the car, late in the frame (after the
// car has been moved along its road). The offset is taken in the car's heading, so climbs and
// dips do not tip the view; the position eases toward its place at _followSharpness per second
// and the camera looks at a point a little ahead of the car. The camera presets and virtual
// cameras of the finales take over from this once they exist.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace game {

class ChaseCamera : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ChaseCamera>& t) {
        t.Field("_target", &ChaseCamera::_target)
            .Field("_offset", &ChaseCamera::_offset)
            .Field("_lookOffset", &ChaseCamera::_lookOffset)
            .Field("_followSharpness", &ChaseCamera::_followSharpness);
    }

protected:
    void OnLateUpdate() override;

private:
    engine::Ref<engine::GameObject> _target;
    engine::Vec3 _offset{0, 4.5f, -9};      // right, up, forward of the car's heading
    engine::Vec3 _lookOffset{0, 1, 5};
    float _followSharpness = 6;             // 0 keeps the camera rigidly in place
    bool placed_ = false;
};

}  // namespace game
