// SpriteFromAtlas: gives the screen image on its own object the sprite of an atlas picked by
// name, at creation and whenever TryAssignSprite is called again (after the name or the atlas
// changed). Without an atlas or an image it does nothing; a name the atlas lacks leaves the
// image without a sprite (plain colour).
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/ui/sprite_source.h"

namespace tools::helpers {

class SpriteFromAtlas : public engine::Component {
public:
    SpriteFromAtlas() { SkipFrameUpdates(); }

    void TryAssignSprite();

    void SetSpriteName(std::string name) { _spriteName = std::move(name); }

    static void Describe(engine::TypeBuilder<SpriteFromAtlas>& t) {
        t.Field("_spriteName", &SpriteFromAtlas::_spriteName).Field("_spriteAtlas", &SpriteFromAtlas::_spriteAtlas);
    }

protected:
    void OnCreated() override { TryAssignSprite(); }

private:
    std::string _spriteName;
    const engine::SpriteAtlasAsset* _spriteAtlas = nullptr;
};

}  // namespace tools::helpers
