// Turns the events fed between frames into one frame's input state (see input.h for the rules).
//
// Events are applied in the order they were fed. One that would change a touch, a key or the
// mouse button a second time in the same frame (an up right after its down, a down right after
// its up) is kept, with everything fed after it on the same finger/key/button, for the next
// frame: that is what keeps a tap shorter than a frame visible as Began, then Ended.
// Storage is fixed or reused, so a warmed-up frame allocates nothing.
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The smoothed axis rises toward its target and falls back to 0 at this many units per second.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

constexpr int KeyChannel(int key) { return -2 - key; }

float MoveTowards(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

Input::Input() {
    queue_.reserve(64);
    carry_.reserve(64);
}

void Input::Push(const Event& e) { queue_.push_back(e); }

void Input::FeedTouchDown(int fingerId, Vec2 px) {
    if (fingerId >= 0) Push({.kind = EventKind::TouchDown, .id = fingerId, .px = px});
}
void Input::FeedTouchMove(int fingerId, Vec2 px) {
    if (fingerId >= 0) Push({.kind = EventKind::TouchMove, .id = fingerId, .px = px});
}
void Input::FeedTouchUp(int fingerId, Vec2 px) {
    if (fingerId >= 0) Push({.kind = EventKind::TouchUp, .id = fingerId, .px = px});
}
void Input::FeedTouchCancel(int fingerId) {
    if (fingerId >= 0) Push({.kind = EventKind::TouchCancel, .id = fingerId});
}

void Input::FeedPointerDown(Vec2 px) {
    Push({.kind = EventKind::MouseDown, .id = 0, .px = px});
    if (mouseDragAsTouch_ && !mouseFedDown_) Push({.kind = EventKind::TouchDown, .fromMouse = true, .id = 0, .px = px});
    mouseFedDown_ = true;
}
void Input::FeedPointerMove(Vec2 px) {
    Push({.kind = EventKind::MouseMove, .id = 0, .px = px});
    if (mouseDragAsTouch_ && mouseFedDown_) Push({.kind = EventKind::TouchMove, .fromMouse = true, .id = 0, .px = px});
}
void Input::FeedPointerUp(Vec2 px) {
    Push({.kind = EventKind::MouseUp, .id = 0, .px = px});
    // The up is sent even if the option was switched off mid-drag, so no touch is left hanging.
    if (mouseFedDown_) Push({.kind = EventKind::TouchUp, .fromMouse = true, .id = 0, .px = px});
    mouseFedDown_ = false;
}

void Input::FeedKey(Key key, bool down) {
    const int k = static_cast<int>(key);
    if (k >= 0 && k < kKeyCount) Push({.kind = EventKind::Key, .down = down, .id = k});
}

void Input::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void Input::SetMouseDragAsTouch(bool on) { mouseDragAsTouch_ = on; }

Input::Slot* Input::FindSlot(int fingerId) {
    for (int i = 0; i < slotCount_; ++i)
        if (slots_[i].touch.fingerId == fingerId) return &slots_[i];
    return nullptr;
}

bool Input::IsBlocked(int channel) const {
    for (int i = 0; i < blockedCount_; ++i)
        if (blocked_[i] == channel) return true;
    return false;
}

void Input::Block(int channel) {
    if (blockedCount_ < kMaxBlocked)
        blocked_[blockedCount_++] = channel;
    else
        blockAll_ = true;  // keeps the order safe at the cost of one frame of delay for the rest
}

bool Input::ApplyTouchDown(const Event& e) {
    if (Slot* s = FindSlot(e.id)) {
        if (s->ending) return false;  // the same finger again: its new press starts next frame
        ApplyTouchMove(e);            // a repeated down of a held finger is just where it is now
        return true;
    }
    if (slotCount_ == kMaxTouches) return true;  // more fingers than we track: this one is ignored
    Slot& s = slots_[slotCount_++];
    s = Slot{};
    s.touch = Touch{e.id, e.px, {0, 0}, TouchPhase::Began};
    s.framePosition = e.px;
    s.began = true;
    s.fromMouse = e.fromMouse;
    if (e.fromMouse || primaryFinger_ != -1) return true;
    for (int i = 0; i < slotCount_ - 1; ++i)
        if (!slots_[i].fromMouse && !slots_[i].ending) return true;  // another finger is down
    const bool wasHeld = PointerHeld();
    primaryFinger_ = e.id;
    primaryHeld_ = true;
    if (!wasHeld) pointerWentDown_ = true;
    pointerPosition_ = e.px;
    return true;
}

void Input::ApplyTouchMove(const Event& e) {
    Slot* s = FindSlot(e.id);
    if (!s || s->ending) return;
    s->touch.position = e.px;
    if (!s->fromMouse && e.id == primaryFinger_) pointerPosition_ = e.px;
}

bool Input::ApplyTouchUp(const Event& e, TouchEnd end) {
    const bool canceled = end == TouchEnd::Canceled;
    Slot* s = FindSlot(e.id);
    if (!s || s->ending) return true;  // nothing down to lift
    if (s->began) return false;        // down and up in one frame: the up shows next frame
    if (!canceled) s->touch.position = e.px;
    s->ending = true;
    s->canceled = canceled;
    if (!s->fromMouse && e.id == primaryFinger_) {
        primaryFinger_ = -1;
        primaryHeld_ = false;
        if (!PointerHeld()) pointerWentUp_ = true;
        pointerPosition_ = s->touch.position;
    }
    return true;
}

bool Input::ApplyEvent(const Event& e) {
    switch (e.kind) {
        case EventKind::TouchDown:
            return ApplyTouchDown(e);
        case EventKind::TouchMove:
            ApplyTouchMove(e);
            return true;
        case EventKind::TouchUp:
            return ApplyTouchUp(e, TouchEnd::Lifted);
        case EventKind::TouchCancel:
            return ApplyTouchUp(e, TouchEnd::Canceled);
        case EventKind::MouseDown:
            if (!mouseHeld_) {
                if (mouseChanged_) return false;
                const bool wasHeld = PointerHeld();
                mouseHeld_ = true;
                mouseChanged_ = true;
                if (!wasHeld) pointerWentDown_ = true;
            }
            pointerPosition_ = e.px;
            return true;
        case EventKind::MouseUp:
            if (mouseHeld_) {
                if (mouseChanged_) return false;
                mouseHeld_ = false;
                mouseChanged_ = true;
                if (!PointerHeld()) pointerWentUp_ = true;
            }
            pointerPosition_ = e.px;
            return true;
        case EventKind::MouseMove:
            pointerPosition_ = e.px;
            return true;
        case EventKind::Key:
            if (keyHeld_[e.id] == e.down) return true;  // key repeat
            if (keyWentDown_[e.id] || keyWentUp_[e.id]) return false;
            keyHeld_[e.id] = e.down;
            (e.down ? keyWentDown_ : keyWentUp_)[e.id] = true;
            return true;
    }
    return true;
}

void Input::BeginFrame(float deltaSeconds) {
    // Touches lifted last frame are gone now; the rest remember where this frame starts.
    int kept = 0;
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].ending) continue;
        slots_[kept] = slots_[i];
        slots_[kept].began = false;
        slots_[kept].framePosition = slots_[kept].touch.position;
        ++kept;
    }
    slotCount_ = kept;

    pointerWentDown_ = pointerWentUp_ = false;
    mouseChanged_ = false;
    keyWentDown_.fill(false);
    keyWentUp_.fill(false);
    blockedCount_ = 0;
    blockAll_ = false;

    carry_.clear();
    for (const Event& e : queue_) {
        int channel = e.id;
        if (e.kind == EventKind::MouseDown || e.kind == EventKind::MouseUp || e.kind == EventKind::MouseMove)
            channel = kMouseChannel;
        else if (e.kind == EventKind::Key)
            channel = KeyChannel(e.id);
        if (blockAll_ || IsBlocked(channel) || !ApplyEvent(e)) {
            if (!blockAll_ && !IsBlocked(channel)) Block(channel);
            carry_.push_back(e);
        }
    }
    queue_.swap(carry_);
    carry_.clear();

    touchCount_ = slotCount_;
    for (int i = 0; i < slotCount_; ++i) {
        const Slot& s = slots_[i];
        Touch& t = touches_[i];
        t = s.touch;
        if (s.began) {
            t.deltaPosition = {0, 0};
            t.phase = TouchPhase::Began;
            continue;
        }
        t.deltaPosition = s.touch.position - s.framePosition;
        if (s.ending)
            t.phase = s.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }

    UpdateAxes(deltaSeconds);
}

void Input::UpdateAxes(float dt) {
    if (!(dt > 0)) dt = 0;  // also catches NaN
    auto held = [&](Key k) { return keyHeld_[static_cast<int>(k)]; };
    axisRaw_[kAxisHorizontal] = float((held(Key::Right) || held(Key::D)) - (held(Key::Left) || held(Key::A)));
    axisRaw_[kAxisVertical] = float((held(Key::Up) || held(Key::W)) - (held(Key::Down) || held(Key::S)));
    for (int i = 0; i < kAxisCount; ++i) {
        const float target = axisRaw_[i];
        float& v = axis_[i];
        if (target != 0) {
            if (v * target < 0) v = 0;  // a reversal starts from neutral, not from the other side
            v = MoveTowards(v, target, kAxisSensitivity * dt);
        } else {
            v = MoveTowards(v, 0, kAxisGravity * dt);
        }
    }
}

const Touch& Input::GetTouch(int index) const {
    static const Touch kNone{};
    if (index < 0 || index >= touchCount_) return kNone;
    return touches_[index];
}

bool Input::GetKey(Key key) const {
    const int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount && keyHeld_[k];
}
bool Input::GetKeyDown(Key key) const {
    const int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount && keyWentDown_[k];
}
bool Input::GetKeyUp(Key key) const {
    const int k = static_cast<int>(key);
    return k >= 0 && k < kKeyCount && keyWentUp_[k];
}

int Input::AxisIndex(std::string_view name) {
    if (name == "Horizontal") return kAxisHorizontal;
    if (name == "Vertical") return kAxisVertical;
    return -1;
}

float Input::GetAxis(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.0f : axis_[i];
}

float Input::GetAxisRaw(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.0f : axisRaw_[i];
}

void Input::Reset() {
    queue_.clear();
    carry_.clear();
    slotCount_ = touchCount_ = 0;
    blockedCount_ = 0;
    blockAll_ = false;
    primaryFinger_ = -1;
    primaryHeld_ = mouseHeld_ = mouseChanged_ = mouseFedDown_ = false;
    pointerWentDown_ = pointerWentUp_ = false;
    pointerPosition_ = {0, 0};
    keyHeld_.fill(false);
    keyWentDown_.fill(false);
    keyWentUp_.fill(false);
    axis_.fill(0);
    axisRaw_.fill(0);
}

}  // namespace engine
