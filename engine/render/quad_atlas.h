// The quad atlas: the small textures of world quads (particle dots and puffs, neon signs, part
// icons, confetti, plain colour) copied side by side into one texture, so that quads of different
// effects that follow each other in depth order still share a draw call. A texture is placed the
// first time it is drawn and copied again when its pixels change; what does not fit (big or
// repeating textures, nearest-filtered pictures, a full atlas) keeps drawing from its own texture.
//
// Each copy has a border of its own edge pixels, so that linear filtering at a quad's edge reads
// the same colours it read from the texture alone (clamped to its edge).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

namespace engine::render_detail {

class QuadAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr int kMaxSide = 256;
    static constexpr int kBorder = 2;

    QuadAtlas();
    ~QuadAtlas();

    // Where `texture`'s [0, 1] square lies in the atlas, as (u0, v0, u1, v1); false when the
    // texture stays on its own.
    bool Place(const Texture* texture, Vec4* rect);
    // The atlas's texture; none before the first texture was placed.
    const Texture* GetTexture() const { return texture_.get(); }

private:
    struct Entry {
        uint32_t revision;
        int x, y;
        Vec4 rect;
        bool placed;
    };
    bool Allocate(int w, int h, int* x, int* y);
    void Copy(const Texture& t, int x, int y);

    std::unique_ptr<Texture> texture_;
    std::unordered_map<uint64_t, Entry> entries_;  // by texture serial
    // The last texture asked for: a particle system's quads ask for the same one in a row.
    uint64_t lastSerial_ = 0;
    const Entry* last_ = nullptr;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine::render_detail
