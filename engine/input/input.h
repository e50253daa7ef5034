// TEMPORARY stand-in until the input branch lands.
#pragma once
#include <string>
#include <vector>
#include "engine/core/math.h"
namespace engine {
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch { int fingerId; Vec2 position; Vec2 deltaPosition; TouchPhase phase; };
enum class Key { Left, Right, A, D, Space, Escape };
class Input {
public:
    void FeedTouchDown(int, Vec2 px) { down_ = true; pos_ = px; }
    void FeedTouchMove(int, Vec2 px) { pos_ = px; }
    void FeedTouchUp(int, Vec2 px) { up_ = true; pos_ = px; }
    void FeedTouchCancel(int) {}
    void FeedPointerMove(Vec2 px) { pos_ = px; }
    void SetMouseDragAsTouch(bool) {}
    void FeedPointerDown(Vec2 px) { down_ = true; pos_ = px; }
    void FeedPointerUp(Vec2 px) { up_ = true; pos_ = px; }
    void FeedKey(Key, bool) {}
    void SetScreenSize(int w, int h) { w_ = w; h_ = h; }
    void BeginFrame(float) { wentDown_ = down_; wentUp_ = up_; down_ = up_ = false; }
    int TouchCount() const { return 0; }
    const Touch& GetTouch(int) const { static Touch t{}; return t; }
    bool PointerWentDown() const { return wentDown_; }
    bool PointerHeld() const { return false; }
    bool PointerWentUp() const { return wentUp_; }
    Vec2 PointerPosition() const { return pos_; }
    float GetAxis(const std::string&) const { return 0; }
    float GetAxisRaw(const std::string&) const { return 0; }
    int ScreenWidth() const { return w_; }
    int ScreenHeight() const { return h_; }
private:
    bool down_ = false, up_ = false, wentDown_ = false, wentUp_ = false;
    Vec2 pos_{0, 0};
    int w_ = 720, h_ = 1280;
};
}  // namespace engine
