// Sprite fields of images: whole textures, parts of textures and atlas sprites map to the right
// texture coordinates, and every authoring mistake is an error at its place in its file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/png_writer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_loader.h"
#include "engine/ui/ui_image.h"
#include "support/content_runtime.h"

using namespace engine;

namespace {

// A 4x2 texture and an atlas over it, with a scene holding one image whose sprite is `sprite`
// (the build list is written by Start, or by the test that checks the folder without a runtime).
struct Content : testsupport::ContentRuntime {
    // `sprite` is pasted into the scene as raw JSON, so a path must bring its own quotes and a
    // bare 12 stays a number.
    explicit Content(const std::string& sprite) {
        // The texture path is relative to the atlas's folder: "sheet.png" here is the file written
        // below as ui/sheet.png. "right" covers pixel columns 2 and 3 at full height.
        Write("ui/hud.atlas.json", R"({"texture": "sheet.png", "sprites": {"right": [2, 0, 2, 2]}})");
        // Present in every case's folder, yet the other cases expect only their own error or none,
        // so an atlas that no sprite refers to must not be reported.
        Write("ui/bad.atlas.json", R"({"texture": "sheet.png", "sprites": {"big": [0, 0, 8, 8]}})");
        EXPECT_TRUE(WritePng(Dir().Path() + "/ui/sheet.png", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255)));
        Write("scenes/s.json", R"({"name": "S", "objects": [{"name": "Overlay", "components": [{"type": "Canvas"}],
          "children": [{"name": "Icon", "components": [{"type": "UIRect"}, {"type": "UIImage", "_sprite": )" +
                                   sprite + "}]}]}]}");
    }
};

}  // namespace

TEST(SpriteField, SpritesMapToTheirPartOfTheTexture) {
    struct Case {
        const char* sprite;
        // Left, bottom, right and top as fractions of the texture. Rectangles count y down from
        // the top while v runs upwards: [0, 0, 2, 1] of 4x2 gives u 0 to 2/4 and v 1 - 1/2 to 1.
        Vec4 uv;
    };
    const Case cases[] = {
        {R"("ui/sheet.png")", {0, 0, 1, 1}},
        {R"({"texture": "ui/sheet.png", "rect": [0, 0, 2, 1]})", {0, 0.5f, 0.5f, 1}},  // top-left quarter
        {R"({"atlas": "ui/hud.atlas.json", "sprite": "right"})", {0.5f, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        Content content(c.sprite);
        Runtime& rt = content.Start({"scenes/s.json"});
        ASSERT_EQ(content.Load(0), std::vector<std::string>{});
        const Sprite* s = rt.FindObject("S/Overlay/Icon")->GetComponent<UIImage>()->GetSprite();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->texture, nullptr);
        // The full sheet's width even for a partial sprite: the part is expressed by uv alone, not
        // by a cropped texture.
        EXPECT_EQ(s->texture->Width(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s->uv[i], c.uv[i]) << i;
    }
}

TEST(SpriteField, MistakesAreReportedAtTheirPlace) {
    // Overlay, its child Icon, then UIImage as the second component after UIRect; changing the
    // scene in Content means changing this path.
    const std::string at = "scenes/s.json:$.objects[0].children[0].components[1]._sprite";
    struct Case {
        const char* sprite;
        std::string error;
    };
    // A mistake in one key adds that key to the path, and one about the value as a whole adds
    // nothing. The oversized atlas rectangle is reported in the atlas file instead of the scene.
    // The bad "rect" starts at x 2 and is 4 wide, so it ends at 6 in a texture 4 wide.
    const Case cases[] = {
        {R"({"atlas": "ui/hud.atlas.json", "sprite": "left"})",
         at + ".sprite: the atlas \"ui/hud.atlas.json\" has no sprite \"left\""},
        {R"({"texture": "ui/sheet.png", "rect": [2, 0, 4, 2]})", at + ".rect: the rectangle lies outside the 4x2 texture"},
        {R"("ui/hud.atlas.json")", at + ": an atlas sprite is written {\"atlas\": \"ui/hud.atlas.json\", \"sprite\": name}"},
        {R"({"texture": "ui/sheet.png", "atlas": "ui/hud.atlas.json"})", at + ": a sprite names either a \"texture\" or an \"atlas\""},
        {R"({"atlas": "ui/hud.atlas.json"})", at + ".sprite: an atlas sprite needs its \"sprite\" name"},
        {R"("ui/missing.png")", at + ": no asset file \"ui/missing.png\" in the content folder"},
        {R"({"atlas": "ui/sheet.png", "sprite": "right"})", at + ".atlas: \"ui/sheet.png\" is not a sprite atlas"},
        {R"({"atlas": "ui/bad.atlas.json", "sprite": "big"})",
         "ui/bad.atlas.json:$.sprites.big: rectangle lies outside the 4x2 texture"},
        {"12", at + ": expected a texture path, {\"texture\": path, \"rect\": [x, y, w, h]} or {\"atlas\": path, "
                    "\"sprite\": name}, got a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        Content content(c.sprite);
        content.Write("build.json", R"(["scenes/s.json"])");
        const LoadErrors errors = SceneLoader::ValidateContent(content.Dir().Path());
        // The message looks at the list only if it has an entry, because this check also fails
        // when no error was found.
        ASSERT_EQ(errors.Count(), 1u) << (errors.Empty() ? "" : errors.list[0]);
        EXPECT_EQ(errors.list[0], c.error);
    }
}

// An atlas's picture is a content file like any other: a link out of the content folder is an
// error at the atlas's "texture", a picture that is not a PNG or is past the size bound an error
// of the picture, in --validate as in a load.
TEST(SpriteField, AnAtlasPictureIsCheckedLikeEveryOtherContentFile) {
    testsupport::TempDir outside;
    ASSERT_TRUE(WritePng(outside.Path() + "/far.png", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255)));
    const std::string far = std::filesystem::canonical(outside.Path() + "/far.png").generic_string();
    const std::string at = "ui/pic.atlas.json:$.texture: ";
    struct Case {
        const char* label;
        void (*make)(const Content& content, const std::string& outside);
        std::string error;
    };
    const Case cases[] = {
        {"a link out of the folder",
         [](const Content& c, const std::string& out) {
             std::filesystem::create_symlink(out + "/far.png", c.Dir().Path() + "/ui/pic.png");
         },
         at + "\"ui/pic.png\" is a symbolic link that leads outside the content folder (to " + far + ")"},
        {"a JPEG under a PNG name",
         [](const Content& c, const std::string&) { c.Write("ui/pic.png", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10)); },
         "ui/pic.png:$: not a readable PNG image: it is a JPEG image, and pictures are PNG files only"},
        {"a PNG that would decode to 1 GB",
         [](const Content& c, const std::string&) {
             c.Write("ui/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\0\0\0\x40\0\x08\x06\0\0\0", 29));
         },
         "ui/pic.png:$: the PNG image is 16384 x 16384 pixels; a picture may be at most 4096 x 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Content content(R"({"atlas": "ui/pic.atlas.json", "sprite": "all"})");
        content.Write("ui/pic.atlas.json", R"({"texture": "pic.png", "sprites": {"all": [0, 0, 4, 2]}})");
        c.make(content, outside.Path());
        content.Write("build.json", R"(["scenes/s.json"])");
        const LoadErrors errors = SceneLoader::ValidateContent(content.Dir().Path());
        ASSERT_EQ(errors.Count(), 1u) << (errors.Empty() ? "" : errors.list[0]);
        EXPECT_EQ(errors.list[0], c.error);
    }
}
