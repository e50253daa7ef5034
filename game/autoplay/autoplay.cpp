/*
 * Plays the game through fed input, one call per frame. Steering steps first; then the call lifts
 * the previous tap, lets the finales act, or looks for a button to press. A tap therefore spans
 * two calls, down and then up.
 */
#include "game/autoplay/autoplay.h"

#include <functional>

#include "engine/app/game_run.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"

namespace game::autoplay {

namespace {

bool IsWanted(const engine::UIButton& b) {
    return (b.ComponentName() == "LevelStartPanel" && b.OperationName() == "LevelStart") ||
           (b.ComponentName() == "LevelCompletePanel" && b.OperationName() == "LoadNextScene");
}

// Registered before main, so that --autoplay finds the game's player.
[[maybe_unused]] const bool kRegistered = [] {
    // Each call of the factory builds a new Autoplay, so no button or finger state carries over.
    engine::GameRun::SetAutoplayFactory(
        [] { return std::function<void(engine::Runtime&, double)>(Autoplay{}); });
    return true;
}();

}  // namespace

engine::UIButton* Autoplay::FindButton(engine::Runtime& rt) {
    for (const auto& o : rt.AllObjects()) {
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        engine::UIButton* b = o->GetComponent<engine::UIButton>();
        if (b && b->Enabled() && b->Interactable() && IsWanted(*b)) return b;
    }
    return nullptr;
}

void Autoplay::operator()(engine::Runtime& rt, double now) {
    steering_.Step(rt, now);
    engine::Input& input = rt.GetInput();
    if (pressed_) {
        input.FeedPointerUp(at_);
        pressed_ = false;
        return;
    }
    if (finales_(rt, now)) return;
    engine::UIButton* b = FindButton(rt);
    if (!b) {
        // Forgetting the button restarts the delay when it returns and ends the block set after a
        // tap.
        seen_ = {};
        return;
    }
    if (!(seen_ == b->Id())) {
        seen_ = b->Id();
        seenSince_ = now;
    }
    // A button first seen at 10.0 is pressed from 10.5 on.
    if (now - seenSince_ < kReactionSeconds) return;
    const engine::UIRect* r = b->gameObject().GetComponent<engine::UIRect>();
    // Without a UIRect the whole screen stands in, so the tap lands in its middle.
    const engine::Vec4 px = r ? r->PixelRect() : engine::Vec4(0, 0, float(input.ScreenWidth()), float(input.ScreenHeight()));
    at_ = {px.x + px.z * 0.5f, px.y + px.w * 0.5f};
    input.FeedPointerDown(at_);
    pressed_ = true;
    // The same button is not tapped again until it has gone and come back.
    seenSince_ = now + 1e9;
}

}  // namespace game::autoplay
