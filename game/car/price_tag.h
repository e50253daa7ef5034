// PriceTag: keeps the price over the car readable and out of the way. It sits on the price label
// (CarPrice writes its text) and does two things every frame:
//   - it puts the tag icon (_icon, a sprite facing the camera) just left of the text, however
//     long the price has grown;
//   - it fades the label and its icon down to _fadedAlpha, over _fadeTime, while on the screen
//     they would sit on a gate's sign (its price and picture) or a nitro bottle standing further
//     down the road, and back up once the car is through: the player reads the gate, then the
//     new price.
//
// The text's width is worked out from DejaVu Sans Bold's advances (the game's font), so the
// icon's place is the same with or without a renderer (headless runs). What it keeps clear of is
// found once, at its first frame: the objects tagged "Gate" (but the paint gates, which have no
// price) and the nitro pickups of the scene.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/text/text_label.h"
#include "engine/ui/sprite_renderer.h"

namespace engine {
class Camera;
class RenderService;
}

namespace game {

class PriceTag : public engine::Component {
public:
    // The width of `text` in line heights, in the game's font.
    static float TextWidth(const std::string& text);
    // Whether two screen rectangles (x, y, width, height) overlap.
    static bool Overlaps(const engine::Vec4& a, const engine::Vec4& b);

    float Alpha() const { return alpha_; }

    static void Describe(engine::TypeBuilder<PriceTag>& t) {
        t.Field("_icon", &PriceTag::_icon)
            .Field("_iconGap", &PriceTag::_iconGap)
            .Field("_fadedAlpha", &PriceTag::_fadedAlpha)
            .Field("_fadeTime", &PriceTag::_fadeTime);
    }

protected:
    void OnCreated() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    struct Obstacle {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 min, max;  // in the object's local space
    };

    void PlaceIcon(const engine::RenderService* render);
    // The screen rectangle of the label with its icon, and its depth.
    engine::Vec4 LabelRect(const engine::RenderService& render, const engine::Camera& camera, float* depth) const;
    bool Covers(const engine::RenderService& render) const;

    engine::Ref<engine::SpriteRenderer> _icon;
    float _iconGap = 0.1f;      // metres between the icon and the text
    float _fadedAlpha = 0.3f;
    float _fadeTime = 0.12f;    // seconds from shown to faded, and back

    engine::Ref<engine::TextLabel> label_;
    std::vector<Obstacle> obstacles_;
    float alpha_ = 1;
    engine::Color labelColor_{1, 1, 1, 1};
    engine::Color iconColor_{1, 1, 1, 1};
};

}  // namespace game
