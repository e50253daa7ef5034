// A text label: in the world (prices over the car and the gates, feedback words) or, under a
// screen canvas, on the screen (score, speed, gear, countdown). The renderer draws it; this
// part holds what it shows. Every SetText writes a `text` trace line, also when the text is
// the one already shown.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/graphics/render_service.h"
#include "engine/object/component.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

class TextLabel : public Component, public WorldDrawable {
public:
    TextLabel() { SkipFrameUpdates(); }
    const std::string& Text() const { return _text; }
    void SetText(const std::string& text);
    const engine::Color& GetColor() const { return _color; }
    void SetColor(const engine::Color& c) { _color = c; }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float s) { _fontSize = s; }
    TextAlign Align() const { return _align; }
    // A screen label's dark outline, as a fraction of its line height (0: none): on only for
    // texts that stand over the world (the race's countdown and result), not on a panel; as
    // wide as the world labels' outline.
    static constexpr float SCREEN_OUTLINE = 0.07f;
    float ScreenOutline() const { return _outlineOnScreen ? SCREEN_OUTLINE : 0.0f; }
    void SetOutlineOnScreen(bool on) { _outlineOnScreen = on; }
    // Under a screen canvas the label is drawn by the canvas, not in the world.
    bool IsOnScreen() const;
    void Draw(Renderer& r, const DrawContext& ctx) override;
    // The glyphs of the text as last drawn, kept for the next frames (the canvas draws screen
    // labels with it too).
    TextLayoutCache& LayoutCache() const { return layout_; }

    static void Describe(TypeBuilder<TextLabel>& t) {
        t.Field("_text", &TextLabel::_text)
            .Field("_color", &TextLabel::_color)
            .Field("_fontSize", &TextLabel::_fontSize)
            .Field("_align", &TextLabel::_align)
            .Field("_billboard", &TextLabel::_billboard)
            .Field("_shadow", &TextLabel::_shadow)
            .Field("_outlineOnScreen", &TextLabel::_outlineOnScreen);
    }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::string _text;
    engine::Color _color{1, 1, 1, 1};
    // World labels: height of a line in metres; screen labels: in reference pixels.
    float _fontSize = 1.0f;
    TextAlign _align = TextAlign::Center;
    // World labels face the camera; otherwise they lie in their object's XY plane.
    bool _billboard = true;
    // World labels: a dark outline keeps the text readable over light ground (kerbs, sky) and
    // dark alike. Screen labels sit on their panels and draw without it.
    bool _shadow = true;
    bool _outlineOnScreen = false;
    mutable TextLayoutCache layout_;
};

template <>
struct EnumNames<TextAlign> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, TextAlign>> names() {
        return {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
    }
};

}  // namespace engine
