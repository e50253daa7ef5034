/*
 * Registers the preset class as a data asset type.
 */
#include "game/camera/cm_credentials_so.h"

namespace game::camera {
TUNERUN_DATA_ASSET(CMCredentialsSO, "CMCredentialsSO");
}  // namespace game::camera
