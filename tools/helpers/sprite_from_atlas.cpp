/*
 * Each TryAssignSprite call searches the atlas afresh; the setters only store their values and
 * leave the image as it was.
 */
#include "tools/helpers/sprite_from_atlas.h"

#include "engine/object/game_object.h"
#include "engine/ui/ui_image.h"

namespace tools::helpers {

void SpriteFromAtlas::TryAssignSprite() {
    if (!_spriteAtlas) return;
    auto* image = gameObject().GetComponent<engine::UIImage>();
    if (!image) return;
    image->SetSprite(_spriteAtlas->Find(_spriteName));
}

TUNERUN_COMPONENT(SpriteFromAtlas, "SpriteFromAtlas");

}  // namespace tools::helpers
