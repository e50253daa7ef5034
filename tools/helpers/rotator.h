// Rotator: spins its object about its own local axes at a constant rate, for props of the scenery
// (a sign on a pole, a fan, a turntable car). The turn each frame is _rotationAxis × _rotationSpeed
// × the scaled frame time in Euler degrees, so a longer axis turns faster and a time scale of 0
// (the pause) holds it still.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace tools::helpers {

class Rotator : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Rotator>& t) {
        t.Field("_rotationAxis", &Rotator::_rotationAxis).Field("_rotationSpeed", &Rotator::_rotationSpeed);
    }

protected:
    void OnUpdate() override;

private:
    engine::Vec3 _rotationAxis{0, 0, 1};
    float _rotationSpeed = 50;  // degrees per second
};

}  // namespace tools::helpers
