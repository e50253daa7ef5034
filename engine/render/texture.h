// Textures and sprite atlases. A texture keeps its RGBA8 pixels on the CPU and makes its GL copy
// on first use by the renderer, so content can be loaded (and checked) in headless runs that have
// no GL context. Rows are stored bottom row first: uv (0, 0) is the bottom-left of the image, as
// everywhere in the renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextureFilter : uint8_t { Linear, Nearest };
enum class TextureWrap : uint8_t { Clamp, Repeat };

class Texture {
public:
    Texture(std::string name, int width, int height, std::vector<uint8_t> rgbaBottomRowFirst,
            TextureFilter filter = TextureFilter::Linear, TextureWrap wrap = TextureWrap::Clamp);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // One byte of coverage per pixel, drawn as white with that alpha (glyph atlases): a quarter
    // of the memory of RGBA.
    static std::unique_ptr<Texture> Alpha(std::string name, int width, int height, std::vector<uint8_t> coverage);
    bool IsAlphaOnly() const { return alphaOnly_; }

    // Pictures are PNG files only, of at most kMaxSide pixels a side: the decoder is built for
    // PNG alone, and a file is checked by its signature and by the size its header gives before
    // anything is decoded, so a JPEG under a .png name or a small file that would decode to
    // gigabytes is refused with a clear reason.
    static constexpr int kMaxSide = 4096;
    // A 4096 x 4096 picture is some tens of megabytes at most as a PNG.
    static constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;
    // A PNG from a file. On failure returns null and sets `error` to "path: reason".
    static std::unique_ptr<Texture> Load(const std::string& path, std::string* error,
                                         TextureWrap wrap = TextureWrap::Clamp);
    // A PNG from its bytes, named `name`. On failure returns null and sets `error` to the reason.
    static std::unique_ptr<Texture> FromPng(std::string name, const std::string& bytes, std::string* error,
                                            TextureWrap wrap = TextureWrap::Clamp);
    // The width and height a PNG's header gives, checked against kMaxSide; false with the reason
    // when the bytes are not a PNG (the reason names the format when it is a known other one).
    static bool ReadPngSize(const std::string& bytes, int* width, int* height, std::string* error);
    // A texture of one colour (2x2 pixels, so that filtering has nothing to blend).
    static std::unique_ptr<Texture> Solid(std::string name, const Color& color);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // RGBA8 (four bytes a pixel), or one byte a pixel for an alpha-only texture.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // Replaces the pixels (same or new size); the GL copy follows on next use.
    void SetPixels(int width, int height, std::vector<uint8_t> rgbaBottomRowFirst);

    // Renderer only: grows with every change of the pixels; with Serial, which no other texture
    // of the run shares, it tells a copy held elsewhere (the quad atlas) when to follow.
    uint32_t Revision() const { return revision_; }
    uint64_t Serial() const { return serial_; }
    bool IsRepeating() const { return wrap_ == TextureWrap::Repeat; }
    bool IsNearest() const { return filter_ == TextureFilter::Nearest; }
    // Renderer only: the pixels to change in place; the GL copy follows on next use.
    std::vector<uint8_t>& EditPixels() {
        ++revision_;
        return pixels_;
    }

    // Renderer only: the GL name of the up-to-date GPU copy (uploads when needed).
    unsigned GpuHandle() const;

private:
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    TextureFilter filter_;
    TextureWrap wrap_;
    bool alphaOnly_ = false;
    uint32_t revision_ = 1;
    uint64_t serial_;
    mutable unsigned handle_ = 0;
    mutable uint32_t uploadedRevision_ = 0;
    mutable uint32_t generation_ = 0;
};

// A named part of a texture. `uv` is (u0, v0, u1, v1) with v up; `pixelRect` is the authored
// [x, y, w, h] with y measured from the top of the image, as image editors show it.
struct Sprite {
    std::string name;
    const Texture* texture = nullptr;
    Vec4 uv{0, 0, 1, 1};
    Vec4 pixelRect{0, 0, 0, 0};
    Vec2 Size() const { return {pixelRect.z, pixelRect.w}; }
};

// A texture and its named sprites. Loaded from JSON:
//   {"texture": "ui.png", "sprites": {"button": [x, y, w, h], ...}}
// with the texture a bare file name beside the JSON file.
class SpriteAtlas {
public:
    // Reads the atlas file and the picture beside it (owned by the atlas).
    static std::unique_ptr<SpriteAtlas> Load(const std::string& jsonPath, std::string* error);
    // The picture of an atlas, by the bare file name the atlas gives: null with the reason in
    // `error` when it cannot be had. The texture must outlive the atlas.
    using PictureOpener = std::function<const Texture*(const std::string& fileName, std::string* error)>;
    // An atlas from the text of its file; `fileForErrors` starts every message
    // ("file:/sprites/name: message").
    static std::unique_ptr<SpriteAtlas> FromJson(const std::string& fileForErrors, const std::string& text,
                                                 const PictureOpener& openPicture, std::string* error);
    // An atlas over an existing texture (owned elsewhere); add sprites with Add.
    explicit SpriteAtlas(const Texture* texture) : texture_(texture) {}
    SpriteAtlas(std::unique_ptr<Texture> owned);

    void Add(const std::string& name, const Vec4& pixelRect);
    // Null when the atlas has no sprite of that name.
    const Sprite* Find(std::string_view name) const;
    size_t Size() const { return sprites_.size(); }

private:
    std::unique_ptr<Texture> owned_;
    const Texture* texture_ = nullptr;
    std::unordered_map<std::string, Sprite> sprites_;
};

}  // namespace engine
