// Text-label utilities. ChangeAlpha keeps the label's red, green and blue, so hiding a label
// with alpha 0 and showing it again with 1 gives back its colour (the feedback popups do this).
#pragma once

#include "engine/text/text_label.h"

namespace tools::extensions {

class TextExtensions {
public:
    static void ChangeAlpha(engine::TextLabel& text, float alpha) {
        engine::Color c = text.GetColor();
        c.a = alpha;
        text.SetColor(c);
    }
};

}  // namespace tools::extensions
