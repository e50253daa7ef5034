// FinalesAutoplay: the built-in player's part at the end of a level. In a gear race it shifts
// while the dial's needle stands in the valid arc (past its middle); in a tap race it taps ten
// times a second, more than the five that hold the tap value; in a joystick level it holds a
// finger down and drags toward the drift zone until the drift takes the control away. Garage and
// drift finales on the road need nothing from it.
//
// It feeds the pointer between frames, like a platform backend, and says when it did, so that
// the rest of the autoplay leaves the pointer alone in that frame.
#pragma once

#include "engine/core/math.h"
#include "engine/object/object.h"

namespace engine {
class Runtime;
class GameObject;
}

namespace game {
class CarGear;
class CarSpeed;
class DriftTrigger;
namespace controllers {
class JoystickController;
}
namespace ui {
class SpeedDial;
}
}  // namespace game

namespace game::autoplay {

class FinalesAutoplay {
public:
    // Called before every frame; true when it fed the pointer.
    bool operator()(engine::Runtime& rt, double now);

    // Taps of the tap race: one every this many frames.
    static constexpr int kTapEveryFrames = 6;

private:
    void Look(engine::Runtime& rt);
    bool Tap(engine::Runtime& rt);
    bool Drive(engine::Runtime& rt);

    engine::Ref<CarGear> gear_;
    engine::Ref<ui::SpeedDial> dial_;
    engine::Ref<CarSpeed> tapRace_;
    engine::Ref<controllers::JoystickController> joystick_;
    engine::Ref<DriftTrigger> driftZone_;
    int framesToLook_ = 0;
    int framesSinceTap_ = 0;
    bool tapped_ = false;   // a tap is down, to be lifted before the next frame
    bool holding_ = false;  // the joystick's finger is down
    engine::Vec2 finger_{0, 0};
};

}  // namespace game::autoplay
