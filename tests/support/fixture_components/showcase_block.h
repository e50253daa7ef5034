// The showcase scene's property block: sets colours and textures on one mesh renderer, on the
// whole renderer or on one material slot, so two objects sharing a material can look different
// (a recoloured box beside a plain one, a decal shown on one box and hidden on the next).
//
//   {"type": "ShowcaseBlock", "_renderer": "Props/TintedBox", "_slot": -1,
//    "_properties": [{"name": "_Color", "color": [0.2, 0.4, 1, 1]},
//                    {"name": "_DecalTex", "texture": "textures/roundel.png"}]}
//
// The block is set before the first frame is drawn and never touches the shared material.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/object/component.h"

namespace fixtures {

// One value of the block: a texture when one is named, otherwise the colour.
struct ShowcaseProperty {
    std::string name;
    engine::Color color{1, 1, 1, 1};
    const engine::TextureAsset* texture = nullptr;
    static void Describe(engine::TypeBuilder<ShowcaseProperty>& t) {
        t.Field("name", &ShowcaseProperty::name)
            .Field("color", &ShowcaseProperty::color)
            .Field("texture", &ShowcaseProperty::texture);
    }
};

class ShowcaseBlock : public engine::Component {
public:
    ShowcaseBlock() { SkipFrameUpdates(); }
    // The block as it is set on the renderer.
    engine::PropertyBlock MakeBlock() const;

    static void Describe(engine::TypeBuilder<ShowcaseBlock>& t) {
        t.Field("_renderer", &ShowcaseBlock::_renderer)
            .Field("_slot", &ShowcaseBlock::_slot)
            .Field("_properties", &ShowcaseBlock::_properties)
            .Check(&ShowcaseBlock::CheckLoaded);
    }

protected:
    void OnStart() override;

private:
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;

    engine::Ref<engine::MeshRenderer> _renderer;
    int _slot = -1;  // -1: the whole renderer
    std::vector<ShowcaseProperty> _properties;
};

}  // namespace fixtures
