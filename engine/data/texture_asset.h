// A texture as content: the decoded RGBA pixels of a PNG of content/, shared by reference
// (decals carried by gate events, sprites, UI images). The renderer uploads it to the GPU the
// first time it is drawn and keeps its handle here.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/asset.h"

namespace engine {

class TextureAsset : public Asset {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Rows from the top of the image down, 4 bytes per pixel.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    void SetPixels(int w, int h, std::vector<uint8_t> rgba) {
        width_ = w;
        height_ = h;
        pixels_ = std::move(rgba);
        ++version_;
    }
    uint32_t Version() const { return version_; }

    // Renderer-owned GPU state.
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuVersion = 0;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
};

}  // namespace engine
