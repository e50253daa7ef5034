// Glyph atlas baking and text layout with stb_truetype.
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "engine/render/texture.h"

namespace engine {

namespace {
// Printable ASCII, Latin-1, and the euro sign.
struct Range {
    int first, count;
};
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x20AC, 1}};
constexpr float kBucketStep = 1.125f;
constexpr float kMinBake = 8.0f, kMaxBake = 200.0f, kLatin1MaxBake = 110.0f;
constexpr int kPageSize = 2048;
}  // namespace

struct Font::Info {
    stbtt_fontinfo info;
};

struct Font::Bake {
    float size = 0;
    const Texture* texture = nullptr;  // a shared page, or `own`
    std::unique_ptr<Texture> own;
    std::vector<stbtt_packedchar> chars[std::size(kRanges)];
    int width = 0, height = 0;
};

// A shared glyph page: bakes of several sizes packed side by side, so that text of different
// sizes draws from one texture. The pack context stays open while the font lives.
struct Font::Page {
    std::unique_ptr<Texture> texture;
    stbtt_pack_context pc{};
    ~Page() { stbtt_PackEnd(&pc); }
};

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t c = b(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + size_t(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open font";
        return nullptr;
    }
    static uint64_t fonts = 0;
    std::unique_ptr<Font> f(new Font());
    f->serial_ = ++fonts;
    f->file_.assign(std::istreambuf_iterator<char>(in), {});
    f->info_ = std::make_unique<Info>();
    const int offset = stbtt_GetFontOffsetForIndex(f->file_.data(), 0);
    if (f->file_.size() < 12 || offset < 0 || !stbtt_InitFont(&f->info_->info, f->file_.data(), offset)) {
        if (error) *error = path + ": not a TrueType font";
        return nullptr;
    }
    int a, d, g;
    stbtt_GetFontVMetrics(&f->info_->info, &a, &d, &g);
    f->ascent_ = float(a);
    f->descent_ = float(d);
    f->lineGap_ = float(g);
    return f;
}

Font::~Font() {
    bakes_.clear();
    pages_.clear();
}

float Font::BakeSizeFor(float pixelSize) {
    if (pixelSize <= kMinBake) return kMinBake;
    const float k = std::ceil(std::log(pixelSize / kMinBake) / std::log(kBucketStep) - 1e-4f);
    return std::min(kMaxBake, std::round(kMinBake * std::pow(kBucketStep, k)));
}

// Glyphs keep this much room around them (a fraction of the bake size, plus two texels), so that
// an outline up to kMaxOutline of the size reads no ink of the glyphs beside it.
int Font::PaddingFor(float bakeSize) { return int(std::ceil(2.0f * kMaxOutline * bakeSize)) + 2; }

// The last rows of a page are left out of the packing: a block of full coverage there lets plain
// quads (the overlay's panels) draw from the page too, in one draw with the text over them.
constexpr int kWhiteRows = 4;

void Font::NewPage() const {
    auto page = std::make_unique<Page>();
    std::vector<uint8_t> pixels(size_t(kPageSize) * kPageSize);
    for (int y = kPageSize - kWhiteRows; y < kPageSize; ++y)
        for (int x = 0; x < kWhiteRows; ++x) pixels[size_t(y) * kPageSize + size_t(x)] = 255;
    page->texture = Texture::Alpha("font_page" + std::to_string(pages_.size()), kPageSize, kPageSize, std::move(pixels));
    stbtt_PackBegin(&page->pc, page->texture->EditPixels().data(), kPageSize, kPageSize - kWhiteRows, kPageSize,
                    PaddingFor(kMinBake), nullptr);
    pages_.push_back(std::move(page));
}

const Texture* Font::SolidPage(Vec2* uv) const {
    if (pages_.empty()) NewPage();
    *uv = Vec2(float(kWhiteRows / 2), float(kPageSize - kWhiteRows / 2)) / float(kPageSize);
    return pages_.front()->texture.get();
}

const Font::Bake& Font::BakeFor(float pixelSize) const {
    const float size = BakeSizeFor(pixelSize);
    auto& slot = bakes_[int(size)];
    if (slot) return *slot;
    auto bake = std::make_unique<Bake>();
    bake->size = size;
    const int padding = PaddingFor(size);
    stbtt_pack_range ranges[std::size(kRanges)];
    int packed = 0;
    for (size_t r = 0; r < std::size(kRanges); ++r) {
        bake->chars[r].assign(size_t(kRanges[r].count), {});
        // Big text (above about 100 pixels) is headlines and numbers; Latin-1 at those sizes
        // would double the atlas.
        if (size > kLatin1MaxBake && kRanges[r].first == 160) {
            bake->chars[r].clear();
            continue;
        }
        stbtt_pack_range range{};
        range.font_size = size;
        range.first_unicode_codepoint_in_range = kRanges[r].first;
        range.num_chars = kRanges[r].count;
        range.chardata_for_range = bake->chars[r].data();
        ranges[packed++] = range;
    }
    // Into the newest shared page, or a fresh one; a bake too big for a page of its own gets a
    // texture of its own.
    auto packInto = [&](Page& page) {
        page.pc.pixels = page.texture->EditPixels().data();
        page.pc.padding = padding;
        return stbtt_PackFontRanges(&page.pc, file_.data(), 0, ranges, packed) != 0;
    };
    for (int attempt = 0; attempt < 2 && !bake->texture; ++attempt) {
        if (attempt == 1 || pages_.empty()) {
            NewPage();
            attempt = 1;
        }
        if (packInto(*pages_.back())) {
            bake->texture = pages_.back()->texture.get();
            bake->width = bake->height = kPageSize;
        }
    }
    // Grow a texture of its own until every glyph fits.
    for (int w = 256, h = 256; !bake->texture; (w <= h ? w : h) *= 2) {
        std::vector<unsigned char> alpha(size_t(w) * size_t(h));
        stbtt_pack_context pc;
        stbtt_PackBegin(&pc, alpha.data(), w, h, 0, padding, nullptr);
        const int ok = stbtt_PackFontRanges(&pc, file_.data(), 0, ranges, packed);
        stbtt_PackEnd(&pc);
        if (ok || w >= 4096) {
            // Kept top row first: glyph t coordinates from stb then address it directly.
            bake->own = Texture::Alpha("font" + std::to_string(int(size)), w, h, std::move(alpha));
            bake->texture = bake->own.get();
            bake->width = w;
            bake->height = h;
        }
    }
    slot = std::move(bake);
    return *slot;
}

float Font::LineHeight(float pixelSize) const {
    const float scale = pixelSize / (ascent_ - descent_);
    return (ascent_ - descent_ + lineGap_) * scale;
}

Vec2 Font::Measure(std::string_view text, float pixelSize) const { return Layout(text, pixelSize).size; }

TextLayout Font::Layout(std::string_view text, float pixelSize, HAlign h, VAlign v) const {
    TextLayout out;
    LayoutInto(out, text, pixelSize, h, v);
    return out;
}

const TextLayout& Font::CachedLayout(TextLayoutCache& cache, std::string_view text, float pixelSize, HAlign h,
                                     VAlign v, float* scale) const {
    const float bake = BakeSizeFor(pixelSize);
    if (cache.font != serial_ || cache.bakeSize != bake || cache.h != h || cache.v != v || cache.text != text) {
        cache.text.assign(text);  // within the room it has, once a label's texts have been shown
        cache.font = serial_;
        cache.bakeSize = bake;
        cache.h = h;
        cache.v = v;
        LayoutInto(cache.layout, text, pixelSize, h, v);
    }
    // The size laid out at draws with the layout as it is.
    *scale = pixelSize == cache.layout.pixelSize ? 1.0f : pixelSize / cache.layout.pixelSize;
    return cache.layout;
}

void Font::LayoutInto(TextLayout& out, std::string_view text, float pixelSize, HAlign h, VAlign v) const {
    out.quads.clear();
    out.texture = nullptr;
    out.size = {0, 0};
    out.pixelSize = 0;
    if (pixelSize <= 0) return;
    const Bake& bake = BakeFor(pixelSize);
    out.texture = bake.texture;
    out.pixelSize = pixelSize;
    const float k = pixelSize / bake.size;  // drawn size over baked size
    const float unitScale = pixelSize / (ascent_ - descent_);
    const float lineHeight = LineHeight(pixelSize);
    auto find = [&](uint32_t cp) -> const stbtt_packedchar* {
        for (size_t r = 0; r < std::size(kRanges); ++r)
            if (cp >= uint32_t(kRanges[r].first) && cp < uint32_t(kRanges[r].first + kRanges[r].count) &&
                !bake.chars[r].empty())
                return &bake.chars[r][cp - uint32_t(kRanges[r].first)];
        return nullptr;
    };
    // Each line is aligned when it ends, the whole block when the last one has.
    size_t lineStart = 0;
    int lines = 1;
    float widest = 0;
    auto endLine = [&](float width) {
        widest = std::max(widest, width);
        const float dx = h == HAlign::Left ? 0 : h == HAlign::Center ? -width * 0.5f : -width;
        for (size_t q = lineStart; q < out.quads.size(); ++q) {
            out.quads[q].x0 += dx;
            out.quads[q].x1 += dx;
        }
        lineStart = out.quads.size();
    };
    float penX = 0;
    float baseline = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            endLine(penX);
            ++lines;
            penX = 0;
            baseline -= lineHeight;
            prev = 0;
            continue;
        }
        const stbtt_packedchar* pc = find(cp);
        if (!pc) pc = find(cp = '?');
        if (prev) penX += float(stbtt_GetCodepointKernAdvance(&info_->info, int(prev), int(cp))) * unitScale;
        prev = cp;
        if (pc->x1 > pc->x0) {
            GlyphQuad q;
            q.x0 = penX + pc->xoff * k;
            q.x1 = penX + pc->xoff2 * k;
            q.y0 = baseline - pc->yoff2 * k;  // stb's offsets grow downwards
            q.y1 = baseline - pc->yoff * k;
            q.u0 = float(pc->x0) / float(bake.width);
            q.u1 = float(pc->x1) / float(bake.width);
            q.v0 = float(pc->y1) / float(bake.height);
            q.v1 = float(pc->y0) / float(bake.height);
            out.quads.push_back(q);
        }
        penX += pc->xadvance * k;
    }
    endLine(penX);
    const float ascent = ascent_ * unitScale, descent = descent_ * unitScale;
    const float blockHeight = ascent - descent + lineHeight * float(lines - 1);
    out.size = {widest, blockHeight};
    // Vertical shift puts the anchor where asked; the first baseline sits at y = 0 so far.
    float dy = 0;
    switch (v) {
        case VAlign::Top: dy = -ascent; break;
        case VAlign::Middle: dy = -ascent + blockHeight * 0.5f; break;
        case VAlign::Bottom: dy = -ascent + blockHeight; break;
        case VAlign::Baseline: dy = 0; break;
    }
    for (GlyphQuad& q : out.quads) {
        q.y0 += dy;
        q.y1 += dy;
    }
}

}  // namespace engine
