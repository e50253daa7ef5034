// Shelf packing of the quad atlas and the copies into it.
#include "engine/render/quad_atlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/texture.h"

namespace engine::render_detail {

// The atlas's pixels (four megabytes) are made with the first quad that goes in: a first frame
// of screen layers alone (a splash) does without them.
QuadAtlas::QuadAtlas() = default;

QuadAtlas::~QuadAtlas() = default;

bool QuadAtlas::Allocate(int w, int h, int* x, int* y) {
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kSize) return false;
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void QuadAtlas::Copy(const Texture& t, int x0, int y0) {
    std::vector<uint8_t>& dst = texture_->EditPixels();
    const std::vector<uint8_t>& src = t.Pixels();
    const int w = t.Width(), h = t.Height();
    const bool alpha = t.IsAlphaOnly();
    // The copy and its border: a border pixel repeats the nearest edge pixel.
    for (int y = -kBorder; y < h + kBorder; ++y) {
        const int sy = std::clamp(y, 0, h - 1);
        uint8_t* row = &dst[(size_t(y0 + kBorder + y) * kSize + size_t(x0 + kBorder)) * 4];
        for (int x = -kBorder; x < w + kBorder; ++x) {
            const int sx = std::clamp(x, 0, w - 1);
            uint8_t* d = row + ptrdiff_t(x) * 4;
            const size_t i = size_t(sy) * size_t(w) + size_t(sx);
            if (alpha) {
                d[0] = d[1] = d[2] = 255;
                d[3] = src[i];
            } else {
                std::memcpy(d, &src[i * 4], 4);
            }
        }
    }
}

bool QuadAtlas::Place(const Texture* t, Vec4* rect) {
    if (!t) return false;
    const uint64_t serial = t->Serial();
    const Entry* e = serial == lastSerial_ ? last_ : nullptr;
    if (!e || e->revision != t->Revision()) {
        auto it = entries_.find(serial);
        if (it == entries_.end()) {
            Entry fresh{0, 0, 0, {}, false};
            const int w = t->Width(), h = t->Height();
            // Nearest filtering is chosen for crisp pixel art, which the atlas would blur; a plain
            // colour (two by two pixels) looks the same either way.
            const bool fits = w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && !t->IsRepeating() &&
                              (!t->IsNearest() || (w <= 2 && h <= 2));
            if (fits && !texture_)
                texture_ = std::make_unique<Texture>("quad_atlas", kSize, kSize, std::vector<uint8_t>{});
            fresh.placed = fits && Allocate(w + 2 * kBorder, h + 2 * kBorder, &fresh.x, &fresh.y);
            if (fresh.placed)
                fresh.rect = Vec4(float(fresh.x + kBorder), float(fresh.y + kBorder), float(fresh.x + kBorder + w),
                                  float(fresh.y + kBorder + h)) /
                             float(kSize);
            it = entries_.emplace(serial, fresh).first;
        }
        Entry& entry = it->second;
        if (entry.placed && entry.revision != t->Revision()) {
            // Changed pixels copy again; a new size no longer fits its place and drops out.
            const int w = t->Width(), h = t->Height();
            const Vec4 want = Vec4(float(entry.x + kBorder), float(entry.y + kBorder), float(entry.x + kBorder + w),
                                   float(entry.y + kBorder + h)) /
                              float(kSize);
            if (entry.revision != 0 && want != entry.rect) entry.placed = false;
            else Copy(*t, entry.x, entry.y);
        }
        entry.revision = t->Revision();
        lastSerial_ = serial;
        last_ = e = &entry;
    }
    if (!e->placed) return false;
    *rect = e->rect;
    return true;
}

}  // namespace engine::render_detail
