// SoundToggle: the player's sound switch as a button. Bound to a UIButton's tap (operation
// "Toggle"), it flips the switch kept under "SoundStatus" (tools/helpers/sound_utils.h) and shows
// the choice: its label reads "SOUND: ON" or "SOUND: OFF" and its button is green when on, grey
// when off, like the settings panel's other switches. Where the platform found no sound device it
// reads "NO SOUND DEVICE", grey, and a tap changes nothing (the stored choice is kept for a launch
// that has one). content/prefabs/ui/sound_toggle.json is a ready one, sized for the settings
// panel's card (460 x 110).
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "engine/ui/ui_image.h"

namespace game::ui {

class SoundToggle : public engine::Component {
public:
    static constexpr const char* ON_TEXT = "SOUND: ON";
    static constexpr const char* OFF_TEXT = "SOUND: OFF";
    static constexpr const char* NO_DEVICE_TEXT = "NO SOUND DEVICE";

    SoundToggle() { SkipFrameUpdates(); }
    void Toggle();

    static void Describe(engine::TypeBuilder<SoundToggle>& t) {
        t.Field("_label", &SoundToggle::_label)
            .Field("_button", &SoundToggle::_button)
            .Operation("Toggle", &SoundToggle::Toggle);
    }

protected:
    void OnStart() override;

private:
    void ShowStatus();

    engine::Ref<engine::TextLabel> _label;
    engine::Ref<engine::UIImage> _button;
};

}  // namespace game::ui
