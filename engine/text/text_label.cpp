#include "engine/text/text_label.h"

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene.h"
#include "engine/trace/trace.h"

namespace engine {

namespace {
constexpr float kWorldTextOutline = 0.07f;  // of the line height
}

void TextLabel::SetText(const std::string& text) {
    _text = text;
    if (TraceSink* t = TraceSink::Current(); t && IsAlive()) t->Text(gameObject().Path(), text);
}

bool TextLabel::IsOnScreen() const { return gameObject().GetComponentInParent<ScreenLayer>() != nullptr; }

void TextLabel::OnEnabled() {
    if (IsOnScreen()) return;
    if (auto* rs = runtime().Find<RenderService>()) rs->Add(static_cast<WorldDrawable*>(this));
}

void TextLabel::OnDisabled() {
    // Nothing to take back when the label was on a screen canvas: removing is then a no-op.
    if (auto* rs = runtime().Find<RenderService>()) rs->Remove(static_cast<WorldDrawable*>(this));
}

void TextLabel::Draw(Renderer& r, const DrawContext&) {
    if (_text.empty() || _color.a <= 0) return;
    TextStyle style;
    style.color = _color;
    // A dark outline reads on any background (sky, asphalt, kerbs, a white car), where a drop
    // shadow vanishes over dark ground.
    if (_shadow) style.outline = kWorldTextOutline;
    style.align = _align == TextAlign::Left ? HAlign::Left : _align == TextAlign::Right ? HAlign::Right : HAlign::Center;
    const Quat rot = transform().Rotation();
    r.SubmitWorldText(_text, transform().Position(), _billboard ? nullptr : &rot,
                      _fontSize * transform().LossyScale().y, style, &layout_);
}

TUNERUN_COMPONENT(TextLabel, "TextLabel");

}  // namespace engine
