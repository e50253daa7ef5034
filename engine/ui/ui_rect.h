// Where a screen element sits: a rectangle laid out inside its parent's rectangle by anchors,
// a pivot, an offset and a size, in the reference pixels of its canvas.
//
// The anchors are fractions of the parent's rectangle; when both anchors coincide the element
// keeps its size (sizeDelta) and sits at anchoredPosition from that point, and when they
// differ it stretches with the parent, sizeDelta adding to (or, negative, taking from) the
// stretched size. The object's transform adds to this: its local position is an offset in
// reference pixels on top of anchoredPosition (so position tweens and the HUD's placement move
// elements), its local rotation about Z turns the element about its pivot (a dial's needle),
// and its local scale scales it about the pivot (a pulsing hint). Children follow all three.
//
// Layout is pure arithmetic over the hierarchy, so it works the same in headless runs without
// a renderer: hit testing, buttons and tests read it directly.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace engine {

class Canvas;

// An affine map of the plane: p -> x * p.x + y * p.y + origin.
struct Affine2 {
    Vec2 x{1, 0}, y{0, 1}, origin{0, 0};
    Vec2 Apply(const Vec2& p) const { return x * p.x + y * p.y + origin; }
    Affine2 operator*(const Affine2& o) const { return {Apply(o.x) - origin, Apply(o.y) - origin, Apply(o.origin)}; }
    // False when the map squashes the plane (a zero scale).
    bool Invert(const Vec2& p, Vec2* out) const;
};

// An element laid out: its rectangle (x, y, w, h) in its own layout space and the map from that
// space to screen pixels (bottom-left origin).
struct UIFrame {
    Vec4 rect{0, 0, 0, 0};
    Affine2 toScreen;
    float canvasScale = 1;  // screen pixels per reference pixel
    Vec2 ScreenPoint(const Vec2& fractionOfRect) const {
        return toScreen.Apply({rect.x + rect.z * fractionOfRect.x, rect.y + rect.w * fractionOfRect.y});
    }
    // Whether a screen point falls inside the rectangle as the map places it.
    bool Contains(const Vec2& screenPoint) const;
};

class UIRect : public Component {
public:
    UIRect() { SkipFrameUpdates(); }
    const Vec2& AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchors(const Vec2& min, const Vec2& max) { _anchorMin = min, _anchorMax = max; }
    void SetPivot(const Vec2& p) { _pivot = p; }
    void SetAnchoredPosition(const Vec2& p) { _anchoredPosition = p; }
    void SetSizeDelta(const Vec2& s) { _sizeDelta = s; }

    // The element's rectangle on a screen of that size (or of the input's screen size): the
    // bounding box (x, y, w, h) in pixels, exact when nothing above it is turned.
    Vec4 PixelRect() const;
    Vec4 PixelRect(int screenWidth, int screenHeight) const;
    // Whether a screen point (pixels, bottom-left origin) falls inside the element, turned and
    // scaled as it is drawn.
    bool Contains(const Vec2& screenPoint, int screenWidth, int screenHeight) const;
    // The full layout of this element; the canvas root's frame is the whole screen. Outside a
    // canvas the element is laid out on the screen as if it were the canvas root.
    UIFrame Frame(int screenWidth, int screenHeight) const;

    // One layout step: the frame of `child` (its UIRect may be null: it then covers its parent)
    // inside its parent's frame.
    static UIFrame ChildFrame(const UIFrame& parent, const GameObject& child, const UIRect* childRect);

    static void Describe(TypeBuilder<UIRect>& t) {
        t.Field("_anchorMin", &UIRect::_anchorMin)
            .Field("_anchorMax", &UIRect::_anchorMax)
            .Field("_pivot", &UIRect::_pivot)
            .Field("_anchoredPosition", &UIRect::_anchoredPosition)
            .Field("_sizeDelta", &UIRect::_sizeDelta);
    }

private:
    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchoredPosition{0, 0};
    Vec2 _sizeDelta{100, 100};
};

}  // namespace engine
