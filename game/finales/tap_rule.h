// TapRule: the tap race's rule, shared by the car's top speed and the speedometer. Every tap
// raises the value by a step (only while it is below 1), the value is held to 0..1, used, and
// then drains away by a rate per second of real time; with the defaults a player must tap five
// times a second to hold it. The drain may take it below 0 for one frame; the next frame's clamp
// brings it back.
#pragma once

#include <algorithm>

namespace game {

struct TapRule {
    // One frame: the tap and the clamp, then `use(value)`, then the drain.
    template <class Use>
    static void Step(float& value, bool tapped, float increment, float decrement, float unscaledDt, Use&& use) {
        if (tapped && value < 1) value += increment;
        value = std::clamp(value, 0.0f, 1.0f);
        use(value);
        if (value > 0) value -= decrement * unscaledDt;
    }
};

}  // namespace game
