// SoundUtils: the player's sound switch. It lives in the settings store under "SoundStatus"
// (absent: on) and changes through SetSoundStatus, which persists it at once. The runtime's
// audio service follows it: switched off, the mix fades out and new sounds are not played.
#pragma once

#include <string>

namespace tools::helpers {

class SoundUtils {
public:
    static inline const std::string SOUND_STATUS = "SoundStatus";

    // Non-zero switches sound on, 0 off; the choice is persisted at once and obeyed.
    static void SetSoundStatus(int status);
    // The switch as stored (on without a runtime).
    static int SoundStatus();
    static bool IsSoundOn() { return SoundStatus() != 0; }
    // Puts the audio service in line with the stored switch (components that play sounds call it
    // when they start, so a launch obeys the stored choice before anything sounds).
    static void ApplySoundStatus();
};

}  // namespace tools::helpers
