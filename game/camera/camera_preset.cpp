/*
 * Registers the CMCredentialsSO data asset with the engine by name.
 */
#include "game/camera/camera_preset.h"

namespace game::camera {
TUNERUN_DATA_ASSET(CMCredentialsSO, "CMCredentialsSO");
}  // namespace game::camera
