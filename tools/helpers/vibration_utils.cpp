/*
 * Gates haptic impacts behind a cached on/off switch; each entry point first calls LoadOnce, so
 * the cache matches the current runtime's stored setting before it is used or changed.
 */
#include "tools/helpers/vibration_utils.h"

#include "engine/haptics/haptics.h"
#include "engine/runtime/runtime.h"
#include "tools/helpers/debug_utils.h"

namespace tools::helpers {

void VibrationUtils::LoadOnce() {
    engine::Runtime* rt = engine::Runtime::Current();
    // With no runtime nothing is marked as loaded, so the cached value stands and a later call
    // tries again.
    if (!rt || s_loadedFor == rt) return;
    s_loadedFor = rt;
    s_VibrationStatus = rt->Settings().GetInt(VIBRATION_STATUS, 1);
}

int VibrationUtils::VibrationStatus() {
    LoadOnce();
    return s_VibrationStatus;
}

void VibrationUtils::VibrateDevice(VibrationScale vibrationScale) {
    LoadOnce();
    if (s_VibrationStatus == 0) return;
    if (engine::Runtime* rt = engine::Runtime::Current())
        if (auto* haptics = rt->Find<engine::HapticsService>()) haptics->Impact(int(vibrationScale));
    // The three messages are made once: a gate contact forms no new text.
    static const std::string kMessages[] = {"Light Vibration", "Medium Vibration", "Heavy Vibration"};
    // Codes start at 4, so Heavy gives 6 - 4 = index 2; a new strength needs its own message here.
    DebugUtils::Log(kMessages[int(vibrationScale) - int(VibrationScale::Light)]);
}

void VibrationUtils::SetVibrationStatus(int status) {
    LoadOnce();
    s_VibrationStatus = status;
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->Settings().SetInt(VIBRATION_STATUS, status);
}

}  // namespace tools::helpers
