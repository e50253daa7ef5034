// VibrationUtils: haptic impacts of three strengths behind the player's on/off switch. The switch
// lives in the settings store under "VibrationStatus" (absent: on), is read once per run when
// the class is first used, and changes only through SetVibrationStatus, which persists it.
// The impact itself goes to the runtime's haptic service (silent on desktops, the browser's
// vibration on the web).
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace tools::helpers {

// The haptic service's codes for a light, medium and heavy impact, passed on unchanged.
enum class VibrationScale { Light = 4, Medium = 5, Heavy = 6 };

class VibrationUtils {
public:
    static inline const std::string VIBRATION_STATUS = "VibrationStatus";

    // One impact of that strength, if haptics are on.
    static void VibrateDevice(VibrationScale vibrationScale);
    // Non-zero switches haptics on, 0 off; the choice is persisted at once.
    static void SetVibrationStatus(int status);
    // The switch as it stands (read from the store on first use).
    static int VibrationStatus();
    static bool IsVibrationOn() { return VibrationStatus() != 0; }

private:
    // Reads the switch from the store the first time a run uses the class.
    static void LoadOnce();

    static inline int s_VibrationStatus = 1;
    // The run the switch was read for: a new run (a new runtime) reads it again.
    static inline const engine::Runtime* s_loadedFor = nullptr;
};

}  // namespace tools::helpers
