// Screen images drawn as UI quads of their element's frame.
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace engine {

UIQuad QuadForFrame(const UIFrame& f) {
    UIQuad q;
    const Vec2 corner = f.toScreen.Apply({f.rect.x, f.rect.y});
    q.rect = {corner.x, corner.y, f.rect.z * glm::length(f.toScreen.x), f.rect.w * glm::length(f.toScreen.y)};
    q.pivot = {0, 0};
    // An unturned map gives exactly 0, so unturned quads stay on whole pixels.
    q.rotation = glm::degrees(std::atan2(f.toScreen.x.y, f.toScreen.x.x));
    return q;
}

void UIImage::Draw(Renderer& r, const UIFrame& frame) const {
    if (_color.a <= 0 || _fillAmount <= 0) return;
    UIQuad q = QuadForFrame(frame);
    q.color = _color;
    q.fill = std::min(_fillAmount, 1.0f);
    if (const Sprite* s = GetSprite()) {
        q.texture = s->texture;
        q.uv = s->uv;
    }
    r.SubmitUIQuad(q);
}

TUNERUN_COMPONENT(UIImage, "UIImage");

}  // namespace engine
