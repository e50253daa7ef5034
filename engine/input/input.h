// The runtime's input state: touches, the primary pointer, keys and the named axes.
//
// A platform backend (SDL, the browser) or an input script feeds raw events between frames, in
// the order they happened; BeginFrame, at the "read input" step of the frame, turns them into
// this frame's state, which components query during the frame. Nothing here knows a window.
//
// Screen space: pixels, origin at the bottom-left corner, +Y up (backends flip their Y).
//
// Frame rules worth knowing:
// - A touch is Began in the frame it went down, Moved when its position changed since the last
//   frame, Stationary when held still, Ended / Canceled in the frame it was lifted, and gone the
//   frame after. A finger that goes down and up between two frames still shows Began in one
//   frame and Ended in the next: events that would make a touch (or key, or the mouse button)
//   change twice in one frame wait for the next frame, so a quick tap is never lost.
// - Touches drive the primary pointer, as phones do: the first finger to go down while no
//   other finger is down becomes the primary touch; the pointer is held while it is down and
//   follows its position. Other fingers do not move the pointer. The mouse drives the same
//   pointer. One press ending and another finger's press beginning in the same frame shows
//   both PointerWentUp and PointerWentDown.
// - Axis "Horizontal": Left/A -1, Right/D +1 (both or neither: 0); "Vertical": Down/S -1,
//   Up/W +1. The smoothed value moves toward the raw one at 3 units per second, jumps to 0
//   first when the direction reverses, and falls back to 0 at 3 units per second on release.
//   The rate uses the delta given to BeginFrame (the runtime passes the unscaled delta).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};       // pixels, origin bottom-left, +Y up
    Vec2 deltaPosition{0, 0};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Canceled;
};

enum class Key { Left, Right, Up, Down, A, D, W, S, Space, Enter, Escape, Count };

class Input {
 public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kDefaultWidth = 720;
    static constexpr int kDefaultHeight = 1280;

    Input();

    // Feeding, between frames, in the order the events happened.
    void FeedTouchDown(int fingerId, Vec2 px);
    void FeedTouchMove(int fingerId, Vec2 px);
    void FeedTouchUp(int fingerId, Vec2 px);
    void FeedTouchCancel(int fingerId);
    void FeedPointerDown(Vec2 px);  // the mouse's main button: the primary pointer
    void FeedPointerMove(Vec2 px);
    void FeedPointerUp(Vec2 px);
    void FeedKey(Key key, bool down);
    void SetScreenSize(int width, int height);
    // Desktop: a mouse drag is also reported as touch 0, so the drag steering works with a mouse.
    // Such a touch does not drive the pointer a second time.
    void SetMouseDragAsTouch(bool on);

    // The "read input" step of a frame: applies what was fed since the last frame.
    void BeginFrame(float deltaSeconds);

    // This frame's state.
    int TouchCount() const { return touchCount_; }
    // Touches in the order their fingers went down. An index out of range gives an empty touch
    // (fingerId -1) rather than a fault.
    const Touch& GetTouch(int index) const;
    bool PointerWentDown() const { return pointerWentDown_; }
    bool PointerHeld() const { return mouseHeld_ || primaryHeld_; }
    bool PointerWentUp() const { return pointerWentUp_; }
    Vec2 PointerPosition() const { return pointerPosition_; }
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;  // went down this frame
    bool GetKeyUp(Key key) const;    // went up this frame
    float GetAxis(std::string_view name) const;     // smoothed, -1 .. 1; unknown names read 0
    float GetAxisRaw(std::string_view name) const;  // -1, 0 or 1
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // Forgets every touch, press, key and pending event. Keeps the screen size and the
    // mouse-drag option, which are configuration, not state.
    void Reset();

 private:
    enum class EventKind : unsigned char { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseMove, MouseUp, Key };
    struct Event {
        EventKind kind;
        bool fromMouse = false;  // a touch made from a mouse drag
        bool down = false;       // for keys
        int id = 0;              // finger id, or the key
        Vec2 px{0, 0};
    };
    struct Slot {
        Touch touch;
        Vec2 framePosition{0, 0};  // where the touch was at the start of this frame
        bool began = false;        // went down this frame
        bool ending = false;       // lifted this frame
        bool canceled = false;
        bool fromMouse = false;
    };
    static constexpr int kKeyCount = static_cast<int>(Key::Count);
    static constexpr int kMaxBlocked = 32;
    static constexpr int kMouseChannel = -1;  // blocking channel of the mouse button
    enum { kAxisHorizontal, kAxisVertical, kAxisCount };

    // An event is applied, ignored, or kept for the next frame (returns false) when it would
    // change the same touch/key/button twice in one frame.
    bool ApplyEvent(const Event& e);
    bool ApplyTouchDown(const Event& e);
    enum class TouchEnd { Lifted, Canceled };
    bool ApplyTouchUp(const Event& e, TouchEnd end);
    void ApplyTouchMove(const Event& e);
    Slot* FindSlot(int fingerId);
    bool IsBlocked(int channel) const;
    void Block(int channel);
    static int AxisIndex(std::string_view name);
    void UpdateAxes(float dt);
    void Push(const Event& e);

    std::vector<Event> queue_;  // fed, not yet applied (what waited a frame comes first)
    std::vector<Event> carry_;  // scratch for what waits again
    std::array<Slot, kMaxTouches> slots_{};
    std::array<Touch, kMaxTouches> touches_{};  // this frame's view, in slot order
    int slotCount_ = 0;
    int touchCount_ = 0;

    std::array<int, kMaxBlocked> blocked_{};  // channels (finger ids, kMouseChannel, keys) that wait
    int blockedCount_ = 0;
    bool blockAll_ = false;  // the blocked list overflowed: everything left waits

    int primaryFinger_ = -1;  // finger id of the primary touch, -1 when none
    bool primaryHeld_ = false;
    bool mouseHeld_ = false;
    bool mouseChanged_ = false;  // the button changed this frame
    bool mouseFedDown_ = false;  // the button as fed so far (for drag-as-touch)
    bool pointerWentDown_ = false;
    bool pointerWentUp_ = false;
    Vec2 pointerPosition_{0, 0};

    std::array<bool, kKeyCount> keyHeld_{};
    std::array<bool, kKeyCount> keyWentDown_{};
    std::array<bool, kKeyCount> keyWentUp_{};

    std::array<float, kAxisCount> axis_{};
    std::array<float, kAxisCount> axisRaw_{};

    int screenWidth_ = kDefaultWidth;
    int screenHeight_ = kDefaultHeight;
    bool mouseDragAsTouch_ = false;
};

}  // namespace engine
