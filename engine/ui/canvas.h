// A screen canvas: the root of an overlay. It scales its reference resolution to the screen,
// lays out its subtree each frame and draws it in hierarchy order (parents before children,
// children in order), skipping inactive objects: images as screen quads and text labels as
// screen text inside their rectangles. Several canvases draw in their sort order.
//
// Scaling follows the usual "scale with screen size" rule: the factor is a blend, in log space,
// of the width ratio and the height ratio, `_matchWidthOrHeight` = 0 following the width only
// and 1 the height only. With 0.5 a 720x1280 layout keeps its proportions from tall 9:21 phones
// to 4:3 tablets, anchors taking up what the scale does not.
//
// A canvas below another canvas is a layer of its own over the whole screen, drawn in its own
// sort order; the outer canvas leaves that subtree to it.
//
// The pointer is handled here too (UIService): a press and a release over the same button tap
// it. The pointer is read once per frame, in the per-frame hooks, when the first canvas updates,
// so a tapped operation runs among the per-frame hooks of that frame. Hit testing walks the
// canvases the way they are drawn, so the element drawn on top is the one that is hit.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/graphics/render_service.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/runtime/service.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UIButton;

class Canvas : public Component, public ScreenLayer {
public:
    int SortOrder() const override { return _sortOrder; }
    void SetSortOrder(int s) { _sortOrder = s; }
    void SetReferenceResolution(const Vec2& r) { _referenceResolution = r; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }

    // Screen pixels per reference pixel on a screen of that size.
    float ScaleFactor(int screenWidth, int screenHeight) const;
    // The frame of the canvas root: the whole screen.
    UIFrame RootFrame(int screenWidth, int screenHeight) const;

    void DrawScreen(Renderer& renderer, int screenWidth, int screenHeight) override;

    // Visits the active objects of the canvas in drawing order with their frames. Objects under a
    // canvas of their own are left to it.
    template <class F>
    void Walk(int screenWidth, int screenHeight, F&& visit) const {
        WalkFrom(gameObject(), RootFrame(screenWidth, screenHeight), visit);
    }

    // The object drawn on top under a screen point that takes the pointer (an enabled image with
    // its raycast flag, or an enabled button), or null.
    GameObject* HitTest(const Vec2& screenPoint, int screenWidth, int screenHeight) const;

    static void Describe(TypeBuilder<Canvas>& t) {
        t.Field("_referenceResolution", &Canvas::_referenceResolution)
            .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight)
            .Field("_sortOrder", &Canvas::_sortOrder);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnUpdate() override;

private:
    template <class F>
    static void WalkFrom(const GameObject& obj, const UIFrame& frame, F& visit) {
        visit(obj, frame);
        for (Transform* t : obj.transform().Children()) {
            const GameObject& child = t->gameObject();
            if (!child.ActiveInHierarchy() || child.GetComponent<Canvas>()) continue;
            WalkFrom(child, UIRect::ChildFrame(frame, child, child.GetComponent<UIRect>()), visit);
        }
    }

    Vec2 _referenceResolution{720, 1280};
    float _matchWidthOrHeight = 0.5f;
    int _sortOrder = 0;
};

// The run's canvases and the pointer's press on a button.
class UIService : public RuntimeService {
public:
    void Add(Canvas* c) { canvases_.push_back(c); }
    void Remove(Canvas* c);
    // The object on top of every canvas under the point, or null.
    GameObject* HitTest(const Vec2& screenPoint, int screenWidth, int screenHeight) const;
    // The button that a press or release at the point goes to: the nearest enabled button at or
    // above the object hit. Null when nothing is hit or the hit object belongs to no button
    // (an image over a button keeps the pointer from it).
    UIButton* ButtonAt(const Vec2& screenPoint, int screenWidth, int screenHeight) const;
    // Reads this frame's pointer; runs once per frame, from the first canvas to update.
    void DispatchPointer();

private:
    std::vector<Canvas*> canvases_;
    Ref<UIButton> pressed_;
    int64_t lastDispatchFrame_ = -1;
};

}  // namespace engine
