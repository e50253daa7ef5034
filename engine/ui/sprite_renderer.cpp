// World sprites submitted to the renderer while enabled.
#include "engine/ui/sprite_renderer.h"

#include "engine/runtime/runtime.h"

namespace engine {

// Enabling and disabling add this component to the render service and take it out again, if the
// run has that service, and Draw submits one quad for it.
void SpriteRenderer::OnEnabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(static_cast<WorldDrawable*>(this));
}

void SpriteRenderer::OnDisabled() {
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(static_cast<WorldDrawable*>(this));
}

void SpriteRenderer::Draw(Renderer& r, const DrawContext&) {
    if (_color.a <= 0) return;
    const Sprite* s = GetSprite();
    // With no sprite set, the quad is still submitted, with a null texture and the full uv range,
    // leaving just the colour.
    r.SubmitSprite(transform().LocalToWorld(), _size, {0.5f, 0.5f}, s ? s->texture : nullptr,
                   s ? s->uv : Vec4(0, 0, 1, 1), _color);
}

TUNERUN_COMPONENT(SpriteRenderer, "SpriteRenderer");

}  // namespace engine
