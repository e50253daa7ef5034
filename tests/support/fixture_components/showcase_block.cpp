/*
 * Turns the authored property list into one block and hands it to the renderer at start; later
 * changes to the list are not picked up here. CheckLoaded reports a missing renderer, while
 * OnStart just returns without one.
 */
#include "support/fixture_components/showcase_block.h"

namespace fixtures {

engine::PropertyBlock ShowcaseBlock::MakeBlock() const {
    engine::PropertyBlock block;
    for (const ShowcaseProperty& p : _properties) {
        if (p.texture) {
            block.SetTexture(p.name, p.texture->GetTexture());
        } else {
            block.SetColor(p.name, p.color);
        }
    }
    return block;
}

void ShowcaseBlock::OnStart() {
    engine::MeshRenderer* r = _renderer.Get();
    if (!r) return;
    // Any negative slot means the whole renderer here, but CheckLoaded reports those below -1: -2
    // is an error there, while -1 and 0 pass.
    if (_slot < 0) {
        r->SetPropertyBlock(MakeBlock());
    } else {
        r->SetPropertyBlock(MakeBlock(), _slot);
    }
}

void ShowcaseBlock::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    // A block with nowhere to go would leave the scene looking right by accident.
    if (!_renderer.Raw()) ctx.Error(where + "._renderer", "names no mesh renderer");
    if (_slot < -1) ctx.Error(where + "._slot", "expected -1 (the whole renderer) or a slot from 0");
    for (size_t i = 0; i < _properties.size(); ++i)
        if (_properties[i].name.empty())
            ctx.Error(where + "._properties[" + std::to_string(i) + "].name", "expected a property name such as \"_Color\"");
}

TUNERUN_COMPONENT(ShowcaseBlock, "ShowcaseBlock");

}  // namespace fixtures
