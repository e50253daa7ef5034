// A screen image: a sprite (or plain colour when it has none) stretched over its element's
// rectangle, tinted by a colour whose alpha fades it, and cut to the left part of the image by
// its fill amount (a loading bar). The canvas above it draws it; with its raycast flag on it
// takes the pointer, so an image over a button keeps taps from it.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite_source.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UIImage : public Component {
public:
    UIImage() { SkipFrameUpdates(); }
    // Null when the image has no sprite.
    const Sprite* GetSprite() const { return _sprite.Present() ? &_sprite.sprite : nullptr; }
    // Copies the sprite; null shows plain colour.
    void SetSprite(const Sprite* s) { _sprite.Set(s); }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float a) { _color.a = a; }
    // 0 shows nothing, 1 (or more) the whole image.
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float f) { _fillAmount = f; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    void Draw(Renderer& r, const UIFrame& frame) const;

    static void Describe(TypeBuilder<UIImage>& t) {
        t.Field("_sprite", &UIImage::_sprite)
            .Field("_color", &UIImage::_color)
            .Field("_fillAmount", &UIImage::_fillAmount)
            .Field("_raycastTarget", &UIImage::_raycastTarget);
    }

private:
    SpriteSource _sprite;
    Color _color{1, 1, 1, 1};
    float _fillAmount = 1;
    bool _raycastTarget = true;
};

// The screen quad of a rectangle laid out by `frame`: rotation and scale of the frame's map
// are kept (a shear, from a turned parent scaled unevenly, is not).
UIQuad QuadForFrame(const UIFrame& frame);

}  // namespace engine
