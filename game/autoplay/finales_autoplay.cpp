#include "game/autoplay/finales_autoplay.h"

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "game/controllers/joystick_controller.h"
#include "game/finales/car_gear.h"
#include "game/controllers/car_speed.h"
#include "game/finales/drift_trigger.h"
#include "game/ui/speed_dial.h"

namespace game::autoplay {

namespace {

// Looks the finale's pieces up again this often (frames) while some are missing: the overlay
// and its dial arrive a frame after the level, the dial only shows at the race's preparation.
constexpr int kLookEveryFrames = 15;
// How far the joystick's finger is dragged from where it went down, in pixels.
constexpr float kDragPixels = 160;

template <class T>
void Find(engine::Runtime& rt, engine::Ref<T>& ref) {
    if (ref) return;
    for (const auto& o : rt.AllObjects())
        if (!o->IsDestroyed() && o->ActiveInHierarchy())
            if (T* c = o->GetComponent<T>(); c && c->Enabled()) {
                ref = c;
                return;
            }
}

}  // namespace

void FinalesAutoplay::Look(engine::Runtime& rt) {
    if (--framesToLook_ > 0) return;
    framesToLook_ = kLookEveryFrames;
    Find(rt, gear_);
    Find(rt, dial_);
    Find(rt, tapRace_);
    Find(rt, joystick_);
    Find(rt, driftZone_);
}

bool FinalesAutoplay::operator()(engine::Runtime& rt, double) {
    engine::Input& input = rt.GetInput();
    if (tapped_) {
        input.FeedPointerUp(finger_);
        tapped_ = false;
        return true;
    }
    Look(rt);
    return Drive(rt) || Tap(rt);
}

bool FinalesAutoplay::Tap(engine::Runtime& rt) {
    bool wanted = false;
    if (CarGear* gear = gear_.Get(); gear && gear->GearBox()) {
        ui::SpeedDial* dial = dial_.Get();
        const bool racing = gear->CanInteract() && !gear->HasRaceEnded() && gear->CurrentGear() < gear->GearBox()->TotalGear();
        if (racing && dial && dial->HasStarted()) {
            // The sweep runs down from the top of the valid arc; shift in its lower half.
            const float angle = dial->NeedleAngle();
            wanted = dial->IsValidAngle(angle) && angle <= (dial->ValidRangeMin() + dial->ValidRangeMax()) * 0.5f;
        }
    }
    if (CarSpeed* car = tapRace_.Get(); car && car->CanInteract()) wanted = ++framesSinceTap_ >= kTapEveryFrames;
    if (!wanted) return false;
    framesSinceTap_ = 0;
    engine::Input& input = rt.GetInput();
    finger_ = {input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.6f};
    input.FeedPointerDown(finger_);
    tapped_ = true;
    return true;
}

bool FinalesAutoplay::Drive(engine::Runtime& rt) {
    engine::Input& input = rt.GetInput();
    controllers::JoystickController* joystick = joystick_.Get();
    DriftTrigger* zone = driftZone_.Get();
    if (!joystick || !zone || !joystick->CanControl()) {
        if (!holding_) return false;
        input.FeedPointerUp(finger_);
        holding_ = false;
        return true;
    }
    const engine::Vec2 centre{input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.2f};  // under the car, where a thumb rests
    if (!holding_) {
        finger_ = centre;
        input.FeedPointerDown(finger_);
        holding_ = true;
        return true;
    }
    // Screen right is world +x, screen up world +z.
    const engine::Vec3 to = zone->transform().Position() - joystick->transform().Position();
    const engine::Vec2 flat{to.x, to.z};
    const float len = glm::length(flat);
    finger_ = centre + (len > 0.001f ? flat / len : engine::Vec2(0, 1)) * kDragPixels;
    input.FeedPointerMove(finger_);
    return true;
}

}  // namespace game::autoplay
