// CMCredentialsSO: one camera preset (follow offset, local rotation, field of view), a data asset
// that a camera controller gives its virtual camera when it is created.
#pragma once

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/type_info.h"

namespace game::camera {

class CMCredentialsSO : public engine::DataAsset {
public:
    const engine::Vec3& FollowOffset() const { return _followOffset; }
    const engine::Vec3& Rotation() const { return _rotation; }
    float FOV() const { return _fov; }

    static void Describe(engine::TypeBuilder<CMCredentialsSO>& t) {
        t.Field("_followOffset", &CMCredentialsSO::_followOffset)
            .Field("_rotation", &CMCredentialsSO::_rotation)
            .Field("_fov", &CMCredentialsSO::_fov);
    }

private:
    engine::Vec3 _followOffset{0, 0, 0};
    engine::Vec3 _rotation{0, 0, 0};  // local Euler degrees
    float _fov = 60;
};

}  // namespace game::camera
