#include "game/ui/sound_toggle.h"

#include "tools/helpers/sound_utils.h"

namespace game::ui {

using tools::helpers::SoundUtils;

void SoundToggle::OnStart() {
    SoundUtils::ApplySoundStatus();
    ShowStatus();
}

void SoundToggle::Toggle() {
    SoundUtils::SetSoundStatus(SoundUtils::IsSoundOn() ? 0 : 1);
    ShowStatus();
}

void SoundToggle::ShowStatus() {
    if (engine::TextLabel* label = _label.Get()) label->SetText(SoundUtils::IsSoundOn() ? ON_TEXT : OFF_TEXT);
}

TUNERUN_COMPONENT(SoundToggle, "SoundToggle");

}  // namespace game::ui
