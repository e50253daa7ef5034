/*
 * Scales the turn by frame time: with the defaults, a 0.02 s frame adds 1 degree about z.
 */
#include "tools/helpers/rotator.h"

#include "engine/object/transform.h"
#include "engine/runtime/runtime.h"

namespace tools::helpers {

void Rotator::OnUpdate() {
    transform().Rotate(_rotationAxis * (_rotationSpeed * runtime().GetTime().deltaTime));
}

TUNERUN_COMPONENT(Rotator, "Rotator");

}  // namespace tools::helpers
