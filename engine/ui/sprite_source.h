// What an image or a sprite renderer shows, as authored in a data file, and the sprite-atlas
// asset it may come from.
//
// A sprite field is written in one of these ways:
//   "ui/bar.png"                                        the whole texture
//   {"texture": "ui/bar.png", "rect": [x, y, w, h]}     a part of it (pixels, y from the top)
//   {"atlas": "ui/hud.atlas.json", "sprite": "needle"}  a named sprite of an atlas
//   null                                                nothing: plain colour
// Every mistake (a missing file, a sprite the atlas lacks, a rect outside the texture) is a
// load error at the field, so --validate finds it before the game runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/data/asset.h"
#include "engine/data/type_info.h"
#include "engine/render/texture.h"

namespace engine {

// A ".atlas.json" file of content/ ({"texture": "hud.png", "sprites": {"name": [x, y, w, h]}}),
// loaded once and shared by every image that names one of its sprites.
class SpriteAtlasAsset : public Asset {
public:
    explicit SpriteAtlasAsset(std::unique_ptr<SpriteAtlas> atlas) : atlas_(std::move(atlas)) {}
    // Null when the atlas has no sprite of that name.
    const Sprite* Find(std::string_view name) const { return atlas_->Find(name); }

private:
    std::unique_ptr<SpriteAtlas> atlas_;
};

// A sprite held by value (its texture belongs to an asset that lives for the run), so that
// copies of template objects need no fixing up.
struct SpriteSource {
    Sprite sprite;  // texture null: no sprite
    bool Present() const { return sprite.texture != nullptr; }
    void Set(const Sprite* s) { sprite = s ? *s : Sprite{}; }
    // The part of `texture` at `pixelRect` ([x, y, w, h], y from the top); a zero size means all of it.
    static SpriteSource FromTexture(const Texture* texture, const Vec4& pixelRect = {0, 0, 0, 0});
};

template <>
struct FieldCodec<SpriteSource> {
    static const char* Name() { return "sprite"; }
    static void Load(const Json& j, SpriteSource& v, const LoadContext& ctx, const std::string& where);
    static void Remap(SpriteSource&, const RemapContext&) {}
};

}  // namespace engine
