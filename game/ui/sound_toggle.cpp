/*
 * Shows and flips a sound setting that lives in SoundUtils; the component keeps no copy, so text
 * and colour are read back from there after each change.
 */
#include "game/ui/sound_toggle.h"

#include "tools/helpers/sound_utils.h"

namespace game::ui {

using tools::helpers::SoundUtils;

namespace {
const engine::Color kOn{0.2f, 0.75f, 0.35f, 1};
const engine::Color kOff{0.35f, 0.37f, 0.42f, 1};
}  // namespace

void SoundToggle::OnStart() {
    SoundUtils::ApplySoundStatus();
    ShowStatus();
}

void SoundToggle::Toggle() {
    SoundUtils::SetSoundStatus(SoundUtils::IsSoundOn() ? 0 : 1);
    ShowStatus();
}

void SoundToggle::ShowStatus() {
    const bool on = SoundUtils::IsSoundOn();
    // Label and button are each optional: a missing one is skipped and the other still updates.
    if (engine::TextLabel* label = _label.Get()) label->SetText(on ? ON_TEXT : OFF_TEXT);
    if (engine::UIImage* button = _button.Get()) button->SetColor(on ? kOn : kOff);
}

TUNERUN_COMPONENT(SoundToggle, "SoundToggle");

}  // namespace game::ui
