// The canvas: scaling, drawing its subtree, hit testing; and the pointer's taps on buttons.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/text/text_label.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"

namespace engine {

// --- Canvas ---

float Canvas::ScaleFactor(int w, int h) const {
    // A zero or negative size would put a zero, an infinity or a NaN into the logarithms below, so
    // the factor falls back to 1.
    if (w <= 0 || h <= 0 || _referenceResolution.x <= 0 || _referenceResolution.y <= 0) return 1;
    const float m = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(float(w) / _referenceResolution.x);
    const float logH = std::log2(float(h) / _referenceResolution.y);
    // Blending logarithms gives a weighted geometric mean of the two ratios. For a 720x1280
    // reference on a 1440x1280 screen, logW is 1 and logH is 0: m = 0.5 gives 2^0.5, about 1.41,
    // while m = 0 gives 2 and m = 1 gives 1.
    return std::exp2(logW + (logH - logW) * m);
}

UIFrame Canvas::RootFrame(int w, int h) const {
    UIFrame f;
    f.rect = {0, 0, float(w), float(h)};
    f.canvasScale = ScaleFactor(w, h);
    return f;
}

namespace {

void DrawLabel(Renderer& r, const TextLabel& label, const UIFrame& f) {
    if (label.Text().empty() || label.GetColor().a <= 0) return;
    TextStyle style;
    style.color = label.GetColor();
    style.valign = VAlign::Middle;
    style.outline = label.ScreenOutline();
    // The anchor's fraction across the rectangle. It has to match the alignment, so that
    // left-aligned text starts at the left edge and right-aligned text ends at the right one.
    float x = 0.5f;
    switch (label.Align()) {
        case TextAlign::Left: style.align = HAlign::Left, x = 0; break;
        case TextAlign::Right: style.align = HAlign::Right, x = 1; break;
        case TextAlign::Center: style.align = HAlign::Center; break;
    }
    // Text stays upright; it grows and shrinks with the element's scale (a pulsing hint).
    style.pixelSize = label.FontSize() * f.canvasScale * glm::length(f.toScreen.y);
    if (style.pixelSize <= 0) return;
    r.SubmitText(label.Text(), f.ScreenPoint({x, 0.5f}), style, &label.LayoutCache());
}

}  // namespace

void Canvas::DrawScreen(Renderer& r, int w, int h) {
    Walk(w, h, [&](const GameObject& o, const UIFrame& f) {
        for (auto& c : o.Components()) {
            // The walk filters objects only, so each component's own state is tested here.
            if (!c->IsAlive() || !c->Enabled()) continue;
            if (auto* image = dynamic_cast<const UIImage*>(c.get())) {
                image->Draw(r, f);
            } else if (auto* label = dynamic_cast<const TextLabel*>(c.get())) {
                DrawLabel(r, *label, f);
            }
        }
    });
}

GameObject* Canvas::HitTest(const Vec2& p, int w, int h) const {
    const GameObject* hit = nullptr;
    Walk(w, h, [&](const GameObject& o, const UIFrame& f) {
        bool takes = false;
        for (auto& c : o.Components()) {
            if (!c->IsAlive() || !c->Enabled()) continue;
            // Accumulated with |=, so a later image without the raycast flag cannot undo an
            // earlier yes. A label alone never takes the pointer.
            if (auto* image = dynamic_cast<const UIImage*>(c.get())) takes |= image->RaycastTarget();
            if (dynamic_cast<const UIButton*>(c.get())) takes = true;
        }
        // Later in drawing order is on top.
        if (takes && f.Contains(p)) hit = &o;
    });
    return const_cast<GameObject*>(hit);
}

void Canvas::OnEnabled() {
    if (auto* ui = runtime().Find<UIService>()) ui->Add(this);
    // The cast picks the ScreenLayer base of the canvas; OnDisabled uses the same one, so both
    // calls pass the same pointer.
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(static_cast<ScreenLayer*>(this));
}

void Canvas::OnDisabled() {
    if (auto* ui = runtime().Find<UIService>()) ui->Remove(this);
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(static_cast<ScreenLayer*>(this));
}

void Canvas::OnUpdate() {
    if (auto* ui = runtime().Find<UIService>()) ui->DispatchPointer();
}

TUNERUN_COMPONENT(Canvas, "Canvas");

// --- UIService ---

void UIService::Remove(Canvas* c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end()); }

GameObject* UIService::HitTest(const Vec2& p, int w, int h) const {
    // The hit canvas that draws last, found without sorting the canvases (a touch on the road
    // goes through here every time): the highest sort order, of equals the last enabled.
    GameObject* top = nullptr;
    // Read only once something was hit, so it is no lower bound: a canvas with a negative order
    // can still win.
    int topOrder = 0;
    for (Canvas* c : canvases_) {
        // Strictly less, so an equal order is still tested and replaces the earlier hit. With
        // orders 5, 2, 5 and a hit on the first, the second is skipped without a walk and the
        // third wins if it is hit.
        if (top && c->SortOrder() < topOrder) continue;
        if (GameObject* o = c->HitTest(p, w, h)) {
            top = o;
            topOrder = c->SortOrder();
        }
    }
    return top;
}

UIButton* UIService::ButtonAt(const Vec2& p, int w, int h) const {
    for (GameObject* o = HitTest(p, w, h); o; o = o->ParentObject()) {
        // A disabled button is passed over for one further up; one that is merely not interactable
        // is still returned and ends the search.
        if (UIButton* b = o->GetComponent<UIButton>(); b && b->Enabled()) return b;
        // Tested after the button, so a button on the canvas object itself counts, but a nested
        // canvas never hands its hits to a button of the outer one.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void UIService::DispatchPointer() {
    const int64_t frame = runtime_->GetTime().frameCount;
    if (frame == lastDispatchFrame_) return;
    // Set before any tap runs, so a further call in the same frame returns at once.
    lastDispatchFrame_ = frame;
    const Input& in = runtime_->GetInput();
    const int w = in.ScreenWidth(), h = in.ScreenHeight();
    // Handled before the release, so a press and release within one frame still tap. A press on no
    // button stores null, which cancels the later release.
    if (in.PointerWentDown()) pressed_ = ButtonAt(in.PointerPosition(), w, h);
    if (in.PointerWentUp()) {
        UIButton* pressed = pressed_.Get();
        pressed_ = nullptr;
        // The button is looked up again at the release: sliding off it, or another element
        // covering it meanwhile, means no tap.
        if (pressed && pressed->Interactable() && ButtonAt(in.PointerPosition(), w, h) == pressed) pressed->Tap();
    }
}

TUNERUN_REGISTER_SERVICE(UIService);

}  // namespace engine
