// A sprite in the world: a textured quad in its object's XY plane, centred on the object,
// `_size` world units wide and high before the object's scale, tinted by a colour. Decals on
// props and signs use it; SpriteFromAtlas-style helpers set its sprite by name.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/graphics/render_service.h"
#include "engine/object/component.h"
#include "engine/ui/sprite_source.h"

namespace engine {

class SpriteRenderer : public Component, public WorldDrawable {
public:
    SpriteRenderer() { SkipFrameUpdates(); }
    const Sprite* GetSprite() const { return _sprite.Present() ? &_sprite.sprite : nullptr; }
    void SetSprite(const Sprite* s) { _sprite.Set(s); }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    const Vec2& Size() const { return _size; }

    void Draw(Renderer& r, const DrawContext& ctx) override;

    static void Describe(TypeBuilder<SpriteRenderer>& t) {
        t.Field("_sprite", &SpriteRenderer::_sprite)
            .Field("_color", &SpriteRenderer::_color)
            .Field("_size", &SpriteRenderer::_size);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    SpriteSource _sprite;
    Color _color{1, 1, 1, 1};
    Vec2 _size{1, 1};
};

}  // namespace engine
