// scripts/make-web-font: the web bundle's cut-down font draws every character the game's atlas
// holds exactly as the whole font does: the same glyph boxes, advances and kerning for every pair
// of characters, and the same atlas pixels, at a size that bakes Latin-1 and at one that bakes
// ASCII only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "support/temp_content.h"

using testsupport::Quoted;
using testsupport::TempDir;

namespace {

// The atlas's characters: ASCII, Latin-1 and the euro sign, as UTF-8.
std::vector<std::string> AtlasCharacters() {
    // Encodes code points in one to three bytes, enough for this set: 0xE9 becomes C3 A9 and
    // 0x20AC becomes E2 82 AC.
    auto utf8 = [](uint32_t cp) {
        std::string s;
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
        return s;
    };
    std::vector<std::string> out;
    // The two ranges leave out the control characters 127 to 159. With the euro sign they give 95
    // + 96 + 1 = 192 strings.
    for (uint32_t cp = 32; cp < 127; ++cp) out.push_back(utf8(cp));
    for (uint32_t cp = 160; cp < 256; ++cp) out.push_back(utf8(cp));
    out.push_back(utf8(0x20AC));
    return out;
}

// Compares floats exactly on purpose: the subset must reproduce the layout, not approximate it.
// The counts are compared first, so the loop can index both lists by `a`'s size.
bool SameQuads(const engine::TextLayout& a, const engine::TextLayout& b) {
    if (a.quads.size() != b.quads.size() || a.size.x != b.size.x || a.size.y != b.size.y) return false;
    for (size_t i = 0; i < a.quads.size(); ++i) {
        const engine::GlyphQuad& p = a.quads[i];
        const engine::GlyphQuad& q = b.quads[i];
        if (p.x0 != q.x0 || p.y0 != q.y0 || p.x1 != q.x1 || p.y1 != q.y1 || p.u0 != q.u0 || p.v0 != q.v0 ||
            p.u1 != q.u1 || p.v1 != q.v1)
            return false;
    }
    return true;
}

}  // namespace

TEST(MakeWebFontTest, TheSubsetDrawsTheAtlasCharactersAsTheWholeFont) {
    // The script needs this tool, so a machine without it skips the test instead of failing it.
    if (std::system("command -v pyftsubset >/dev/null 2>&1") != 0) GTEST_SKIP() << "pyftsubset (fonttools) is not installed";
    TempDir dir;
    const std::string subsetPath = dir.Path() + "/web-font.ttf";
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(Quoted(std::string(TUNERUN_SOURCE_DIR) + "/scripts/make-web-font") + " " +
                                          Quoted(subsetPath) + " 2>&1",
                                      &out),
              0)
        << out;

    std::string error;
    auto whole = engine::Font::Load(engine::kDefaultFontPath, &error);
    ASSERT_TRUE(whole) << error;
    auto subset = engine::Font::Load(subsetPath, &error);
    ASSERT_TRUE(subset) << error;

    const std::vector<std::string> chars = AtlasCharacters();
    for (float size : {40.0f, 150.0f}) {
        SCOPED_TRACE("size " + std::to_string(size));
        int differing = 0;
        std::string first;
        for (const std::string& a : chars) {
            // Ordered pairs, 192 x 192 = 36,864 for each size, because the kerning of "AV" is
            // separate from that of "VA".
            for (const std::string& b : chars) {
                const std::string text = a + b;
                // The increment runs only after a mismatch, so `differing` counts them all while
                // `first` keeps the earliest. One summary then replaces what could be thousands of
                // failures.
                if (!SameQuads(whole->Layout(text, size), subset->Layout(text, size)) && differing++ == 0) first = text;
            }
        }
        EXPECT_EQ(differing, 0) << "pairs laid out differently, the first \"" << first << "\"";
        // One letter is enough here, as the layout carries the texture of the atlas and the whole
        // of it is compared.
        const engine::TextLayout w = whole->Layout("A", size), s = subset->Layout("A", size);
        ASSERT_TRUE(w.texture && s.texture);
        EXPECT_TRUE(w.texture->Pixels() == s.texture->Pixels()) << "the glyph atlases differ";
    }
}
