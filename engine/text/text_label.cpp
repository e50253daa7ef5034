#include "engine/text/text_label.h"

#include "engine/object/game_object.h"
#include "engine/scene/scene.h"
#include "engine/trace/trace.h"

namespace engine {

void TextLabel::SetText(const std::string& text) {
    _text = text;
    if (TraceSink* t = TraceSink::Current(); t && IsAlive()) t->Text(gameObject().Path(), text);
}

TUNERUN_COMPONENT(TextLabel, "TextLabel");

}  // namespace engine
