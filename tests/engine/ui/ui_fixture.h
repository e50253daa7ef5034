// Shared by the UI tests: a runtime with a canvas, and elements made in code.
#pragma once

#include <string>

#include "engine/runtime/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace ui_test {

// Plain values that AddElement hands to a UIRect unchanged. The defaults put both anchors and the
// pivot at 0.5 with no offset, so a test sets only the fields it is about.
struct Anchoring {
    engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{0, 0}, size{100, 100};
};

inline engine::GameObject* MakeCanvas(engine::Runtime& rt, const std::string& name = "Canvas", int sortOrder = 0) {
    engine::GameObject* o = rt.CreateObject(name);
    o->AddComponent<engine::Canvas>()->SetSortOrder(sortOrder);
    o->AddComponent<engine::UIRect>();
    return o;
}

// The parent is dereferenced, so it must not be null; a canvas from MakeCanvas or an earlier
// element will do, which lets calls nest. `size` goes in as the size delta.
inline engine::GameObject* AddElement(engine::Runtime& rt, engine::GameObject* parent, const std::string& name,
                                      const Anchoring& a) {
    engine::GameObject* o = rt.CreateObject(name);
    o->transform().SetParent(&parent->transform(), engine::Reparent::KeepLocal);
    auto* r = o->AddComponent<engine::UIRect>();
    r->SetAnchors(a.anchorMin, a.anchorMax);
    r->SetPivot(a.pivot);
    r->SetAnchoredPosition(a.position);
    r->SetSizeDelta(a.size);
    return o;
}

// Returns the image, not its object, so a test can go on setting it up.
inline engine::UIImage* AddImage(engine::GameObject* o, const engine::Color& c) {
    auto* image = o->AddComponent<engine::UIImage>();
    image->SetColor(c);
    return image;
}

}  // namespace ui_test
