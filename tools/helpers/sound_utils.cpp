/*
 * Nothing is cached here: reads go to the current runtime's settings, and a change is stored
 * before ApplySoundStatus reads it back for the audio service.
 */
#include "tools/helpers/sound_utils.h"

#include "engine/audio/audio_service.h"
#include "engine/runtime/runtime.h"

namespace tools::helpers {

int SoundUtils::SoundStatus() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->Settings().GetInt(SOUND_STATUS, 1) : 1;
}

void SoundUtils::ApplySoundStatus() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    if (auto* audio = rt->Find<engine::AudioService>()) audio->SetEnabled(IsSoundOn());
}

void SoundUtils::SetSoundStatus(int status) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    // Any non-zero status is stored as 1, so -3 reads back as 1.
    rt->Settings().SetInt(SOUND_STATUS, status != 0 ? 1 : 0);
    ApplySoundStatus();
}

}  // namespace tools::helpers
