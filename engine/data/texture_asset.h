// A texture as content: a PNG of content/, shared by reference (decals carried by gate events,
// sprites, UI images). It holds the renderer's Texture, whose pixels stay on the CPU until the
// renderer first draws it, so content loads and checks in runs without a GPU.
#pragma once

#include <memory>

#include "engine/data/asset.h"
#include "engine/render/texture.h"

namespace engine {

class TextureAsset : public Asset {
public:
    explicit TextureAsset(std::unique_ptr<Texture> t) : texture_(std::move(t)) {}
    const Texture* GetTexture() const { return texture_.get(); }
    Texture* GetTexture() { return texture_.get(); }
    int Width() const { return texture_->Width(); }
    int Height() const { return texture_->Height(); }

private:
    std::unique_ptr<Texture> texture_;
};

}  // namespace engine
