// CountUpText: a money label that counts up to a ledger total ("Price" or "Score") each time it
// is shown: from $0, after _delay seconds, over _duration, easing out so the last digits settle
// slowly. The label's text changes only when the shown amount does.
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"

namespace game::ui {

class CountUpText : public engine::Component {
public:
    CountUpText() { SkipFrameUpdates(); }

    float Shown() const { return shown_; }
    void SetShown(float value);

    static void Describe(engine::TypeBuilder<CountUpText>& t) {
        t.Field("_entry", &CountUpText::_entry).Field("_delay", &CountUpText::_delay).Field("_duration", &CountUpText::_duration);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::string _entry = "Price";
    float _delay = 0.2f;
    float _duration = 1.0f;
    float shown_ = 0;
    float target_ = 0;
    std::string text_;
};

}  // namespace game::ui
