// Layout arithmetic of screen elements: anchors, pivot, offsets and the transform's turn and scale.
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"

namespace engine {

// Turns anchors, pivots and transforms into rectangles and maps to the screen, one parent-to-child
// step at a time. `Frame` gathers the objects up to the canvas, then applies `ChildFrame` from the
// top down; `PixelRect` and `Contains` read the resulting frame. Hit tests take the screen point
// back through the inverse map, solved here by Cramer's rule, and compare it with the unturned
// rectangle. A zero determinant has no inverse, and such an element is never hit.
bool Affine2::Invert(const Vec2& p, Vec2* out) const {
    const float det = x.x * y.y - y.x * x.y;
    if (det == 0) return false;
    const Vec2 d = p - origin;
    *out = {(d.x * y.y - y.x * d.y) / det, (x.x * d.y - d.x * x.y) / det};
    return true;
}

UIFrame UIRect::ChildFrame(const UIFrame& parent, const GameObject& child, const UIRect* r) {
    UIFrame f;
    f.canvasScale = parent.canvasScale;
    if (!r) {
        f.rect = parent.rect;
        f.toScreen = parent.toScreen;
        return f;
    }
    const float s = parent.canvasScale;
    const Vec2 pmin(parent.rect.x, parent.rect.y), psize(parent.rect.z, parent.rect.w);
    const Vec2 amin = pmin + r->_anchorMin * psize;
    const Vec2 amax = pmin + r->_anchorMax * psize;
    const Vec2 size = (amax - amin) + r->_sizeDelta * s;
    const Transform& t = child.transform();
    const Vec2 offset = r->_anchoredPosition + Vec2(t.LocalPosition());
    const Vec2 pivot = amin + (amax - amin) * r->_pivot + offset * s;
    // With a parent rect of (0, 0, 800, 600), default anchors, pivot and size, no offset and a
    // canvas scale of 2, the pivot is (400, 300) and the rect (300, 200, 200, 200).
    f.rect = {pivot.x - size.x * r->_pivot.x, pivot.y - size.y * r->_pivot.y, size.x, size.y};
    // Turned and scaled about the pivot, inside the parent's space.
    const Quat& q = t.LocalRotation();
    const Vec3 sc = t.LocalScale();
    Affine2 local;
    local.x = Vec2(q * Vec3(1, 0, 0)) * sc.x;
    local.y = Vec2(q * Vec3(0, 1, 0)) * sc.y;
    // This origin makes `local` map the pivot to itself, so turning and scaling leave it in place.
    local.origin = pivot - local.x * pivot.x - local.y * pivot.y;
    f.toScreen = parent.toScreen * local;
    return f;
}

UIFrame UIRect::Frame(int w, int h) const {
    // The chain from the canvas root down to this element.
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->ParentObject()) {
        // The canvas's own object stays out of the chain, since `RootFrame` already lays it out.
        if ((canvas = o->GetComponent<Canvas>())) break;
        chain.push_back(o);
    }
    UIFrame f;
    if (canvas) {
        f = canvas->RootFrame(w, h);
    } else {
        f.rect = {0, 0, float(w), float(h)};
        if (!chain.empty()) chain.pop_back();  // the topmost object is the root
    }
    // The chain was gathered child first, so it is walked backwards: each step needs its parent's
    // finished frame.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it, (*it)->GetComponent<UIRect>());
    return f;
}

Vec4 UIRect::PixelRect(int w, int h) const {
    const UIFrame f = Frame(w, h);
    // Starts inside out, so the first corner replaces both bounds.
    Vec2 lo(1e30f), hi(-1e30f);
    for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        const Vec2 p = f.ScreenPoint(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec4 UIRect::PixelRect() const {
    const Input& in = runtime().GetInput();
    return PixelRect(in.ScreenWidth(), in.ScreenHeight());
}

bool UIFrame::Contains(const Vec2& p) const {
    Vec2 l;
    if (!toScreen.Invert(p, &l)) return false;
    // The low edges are inside and the high edges outside, so a point on the border between two
    // adjoining rectangles hits only one.
    return l.x >= rect.x && l.x < rect.x + rect.z && l.y >= rect.y && l.y < rect.y + rect.w;
}

bool UIRect::Contains(const Vec2& p, int w, int h) const { return Frame(w, h).Contains(p); }

TUNERUN_COMPONENT(UIRect, "UIRect");

}  // namespace engine
