#include "game/ui/sound_toggle.h"

#include "engine/audio/audio_service.h"
#include "engine/runtime/runtime.h"
#include "tools/helpers/sound_utils.h"

namespace game::ui {

using tools::helpers::SoundUtils;

namespace {
const engine::Color kOn{0.2f, 0.75f, 0.35f, 1};
const engine::Color kOff{0.35f, 0.37f, 0.42f, 1};

bool NoSoundDevice() {
    engine::Runtime* rt = engine::Runtime::Current();
    const engine::AudioService* audio = rt ? rt->Find<engine::AudioService>() : nullptr;
    return audio && audio->NoDevice();
}
}  // namespace

void SoundToggle::OnStart() {
    SoundUtils::ApplySoundStatus();
    ShowStatus();
}

void SoundToggle::Toggle() {
    // Without a device there is nothing to switch: the stored choice waits, as it is, for a
    // launch that has one.
    if (!NoSoundDevice()) SoundUtils::SetSoundStatus(SoundUtils::IsSoundOn() ? 0 : 1);
    ShowStatus();
}

void SoundToggle::ShowStatus() {
    const bool noDevice = NoSoundDevice();
    const bool on = !noDevice && SoundUtils::IsSoundOn();
    if (engine::TextLabel* label = _label.Get()) label->SetText(noDevice ? NO_DEVICE_TEXT : on ? ON_TEXT : OFF_TEXT);
    if (engine::UIImage* button = _button.Get()) button->SetColor(on ? kOn : kOff);
}

TUNERUN_COMPONENT(SoundToggle, "SoundToggle");

}  // namespace game::ui
