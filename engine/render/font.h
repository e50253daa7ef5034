// Text: a TrueType font (DejaVu Sans Bold by default) baked by stb_truetype, one bake per
// pixel-size bucket, so text is drawn within an eighth of the size it was baked at and stays
// crisp on any window size. Bakes share big glyph pages (coverage only, one byte a pixel), so text
// of many sizes draws from one texture. The font lays text out; the renderer draws the quads on the
// screen (SubmitText) or in the world (SubmitWorldText).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

enum class HAlign : uint8_t { Left, Center, Right };
// Where the anchor point sits on the text block: its top, its middle, its bottom, or the
// baseline of its first line.
enum class VAlign : uint8_t { Top, Middle, Bottom, Baseline };

// One glyph: a rectangle in pixels of the requested size (y up, relative to the anchor) and its
// rectangle in the atlas texture.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

struct TextLayout {
    const Texture* texture = nullptr;
    std::vector<GlyphQuad> quads;
    Vec2 size{0, 0};  // width of the widest line, height of all lines
    float pixelSize = 0;  // the size it was laid out for
};

// A text's layout kept from frame to frame by whoever shows the text (a label): laid out again
// only when the text, the font, the bake its size is drawn from or the alignment changes. It is
// scaled from the size it was laid out at to the size drawn, so a world label that grows and
// shrinks on the screen as the camera moves keeps it too.
struct TextLayoutCache {
    std::string text;
    uint64_t font = 0;  // the font's serial: a font made later at the same address is another
    float bakeSize = 0;
    HAlign h = HAlign::Left;
    VAlign v = VAlign::Baseline;
    TextLayout layout;
};

class Font {
public:
    // Null with "path: reason" in `error` when the file cannot be read or is no font.
    static std::unique_ptr<Font> Load(const std::string& path = kDefaultFontPath, std::string* error = nullptr);
    ~Font();

    // `pixelSize` is the height of a line (ascender to descender). Lines break at '\n'.
    Vec2 Measure(std::string_view utf8, float pixelSize) const;
    float LineHeight(float pixelSize) const;
    // Lays the text out around an anchor at (0, 0). Characters the atlas lacks show as '?': it
    // holds ASCII, Latin-1 (up to about 100 pixels) and the euro sign. Sizes above 200 pixels are
    // drawn from the 200 pixel bake.
    TextLayout Layout(std::string_view utf8, float pixelSize, HAlign h = HAlign::Left,
                      VAlign v = VAlign::Baseline) const;
    // Layout into `out`, reusing its room for the quads.
    void LayoutInto(TextLayout& out, std::string_view utf8, float pixelSize, HAlign h = HAlign::Left,
                    VAlign v = VAlign::Baseline) const;
    // `cache`'s layout for the text at `pixelSize`, laid out again when it is not that text's:
    // its quads are for the size it was laid out at, `*scale` takes them to `pixelSize`.
    const TextLayout& CachedLayout(TextLayoutCache& cache, std::string_view utf8, float pixelSize, HAlign h,
                                   VAlign v, float* scale) const;
    // The size the bucket for `pixelSize` is baked at (for tests and tuning).
    static float BakeSizeFor(float pixelSize);
    // The widest outline a glyph may be drawn with, as a fraction of its bake size: glyphs are
    // baked that far apart.
    static constexpr float kMaxOutline = 0.08f;
    // The first glyph page and, in `uv`, a point of it with full coverage: a plain quad drawn from
    // there shares a draw with the text around it.
    const Texture* SolidPage(Vec2* uv) const;

private:
    struct Bake;
    struct Page;
    static int PaddingFor(float bakeSize);
    void NewPage() const;
    Font() = default;
    const Bake& BakeFor(float pixelSize) const;

    std::vector<unsigned char> file_;
    uint64_t serial_ = 0;  // different for every font made in this run
    struct Info;
    std::unique_ptr<Info> info_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
    mutable std::map<int, std::unique_ptr<Bake>> bakes_;
    mutable std::vector<std::unique_ptr<Page>> pages_;
};

// Decodes one UTF-8 code point at `i`, moving `i` past it; bad bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace engine
