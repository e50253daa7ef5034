// Sprite fields of data files and the ".atlas.json" asset loader.
#include "engine/ui/sprite_source.h"

#include <filesystem>

#include "engine/data/asset_store.h"
#include "engine/data/content_files.h"
#include "engine/data/load_errors.h"
#include "engine/data/texture_asset.h"

namespace engine {

namespace {

// An atlas file lists some dozens of sprites.
constexpr size_t kMaxAtlasFileBytes = 1024 * 1024;

// The size test comes first because `s.size() - suffix.size()` is unsigned and would wrap for a
// string shorter than the suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// SpriteAtlas reports "ui/hud.atlas.json:/sprites/name: message"; the game's messages name the
// content path and a JSON path: "ui/hud.atlas.json:$.sprites.name: message".
void AddAtlasError(LoadErrors& errors, const std::string& rel, const std::string& error) {
    // An error that does not start with `rel` gets ": " put in front, so it skips the pointer
    // parsing below and is added whole at "$".
    std::string rest = error.rfind(rel, 0) == 0 ? error.substr(rel.size()) : ": " + error;
    std::string jsonPath = "$";
    if (rest.rfind(":/", 0) == 0) {
        // The search starts at 1 to step over the colon that opens `rest`. In ":/sprites/needle/2:
        // bad number" the pointer is "/sprites/needle/2", which the loop turns into
        // "$.sprites.needle[2]".
        const size_t end = rest.find(": ", 1);
        const std::string pointer = rest.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        for (size_t i = 1; i <= pointer.size();) {
            // `find` gives npos for the last part, so the minimum clamps it to the end; `i` then
            // becomes size + 1 and ends the loop.
            const size_t next = std::min(pointer.find('/', i), pointer.size());
            const std::string part = pointer.substr(i, next - i);
            // A part made of digits alone is written as an array index, so an object key such as
            // "12" also comes out as "[12]".
            const bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
            jsonPath += index ? "[" + part + "]" : "." + part;
            i = next + 1;
        }
        rest = end == std::string::npos ? "" : rest.substr(end);
    }
    errors.Add(rel, jsonPath, rest.rfind(": ", 0) == 0 ? rest.substr(2) : rest);
}

// Constructing the one static instance registers the loader during static initialization, so no
// other code has to call it.
struct RegisterAtlasLoader {
    RegisterAtlasLoader() {
        AssetStore::RegisterLoader(".atlas.json", [](AssetStore& store, const std::string& rel, LoadErrors& errors,
                                                     const std::string&) -> std::unique_ptr<Asset> {
            std::string text, error;
            if (!ContentFiles::ReadFile(store.ContentDir(), rel, kMaxAtlasFileBytes, &text, errors)) return nullptr;
            // The picture is a texture of the content like any other, opened the same way (no link
            // out of the folder) and shared with every other user of it; its problems are reported
            // as those of any asset the atlas names, at the atlas's "texture".
            const std::string dir = std::filesystem::path(rel).parent_path().generic_string();
            // Set by `open` while `FromJson` runs and read after it fails, so a picture whose own
            // load reported errors is not reported a second time through `error`.
            bool pictureReported = false;
            auto open = [&](const std::string& file, std::string* why) -> const Texture* {
                // The picture's path is relative to the atlas's folder: "hud.png" in
                // "ui/hud.atlas.json" loads "ui/hud.png". For an atlas at the content root `dir`
                // is empty, and the test avoids a leading slash.
                const std::string picture = dir.empty() ? file : dir + "/" + file;
                const size_t before = errors.Count();
                Asset* asset = store.Load(picture, errors, rel + ":$.texture");
                auto* tex = dynamic_cast<TextureAsset*>(asset);
                pictureReported = errors.Count() != before;
                // Covers the case where the load added no error but gave no texture, for example
                // an asset of another type.
                if (!tex && !pictureReported) *why = "\"" + picture + "\" is not a PNG texture";
                return tex ? tex->GetTexture() : nullptr;
            };
            auto atlas = SpriteAtlas::FromJson(rel, text, open, &error);
            if (!atlas) {
                if (!pictureReported) AddAtlasError(errors, rel, error);
                return nullptr;
            }
            return std::make_unique<SpriteAtlasAsset>(std::move(atlas));
        });
    }
} g_registerAtlas;

// Resolves the asset that `j` names and casts it to T. A null from `ResolveAsset` is passed on
// without a further error here; an asset of another type is reported at `where`. `what` carries
// its own article, since it completes the sentence "... is not a PNG texture".
template <class T>
const T* LoadAssetOf(const Json& j, const LoadContext& ctx, const std::string& where, const char* what) {
    Asset* a = ResolveAsset(j, ctx, where);
    if (!a) return nullptr;
    auto* t = dynamic_cast<const T*>(a);
    if (!t) ctx.Error(where, "\"" + j.get<std::string>() + "\" is not " + what);
    return t;
}

}  // namespace

// A null texture gives an empty source. A width or height of zero or less selects the whole
// texture, and that branch leaves `uv` at the value a new Sprite has.
SpriteSource SpriteSource::FromTexture(const Texture* texture, const Vec4& r) {
    SpriteSource s;
    if (!texture) return s;
    if (r.z <= 0 || r.w <= 0) {
        s.sprite.texture = texture;
        s.sprite.name = texture->Name();
        s.sprite.pixelRect = {0, 0, float(texture->Width()), float(texture->Height())};
        return s;
    }
    // The atlas's own arithmetic, so a part of a texture and an atlas sprite map the same way.
    SpriteAtlas one(texture);
    // The texture's name serves only as the key for finding the sprite again. `Set` copies the
    // sprite, so the result does not depend on `one`, which is destroyed on return.
    one.Add(texture->Name(), r);
    s.Set(one.Find(texture->Name()));
    return s;
}

// `v` is cleared first and filled only at the end of a successful branch, so a failed load leaves
// no sprite rather than the earlier one. Null is a valid way to ask for that.
void FieldCodec<SpriteSource>::Load(const Json& j, SpriteSource& v, const LoadContext& ctx, const std::string& where) {
    v = SpriteSource{};
    if (j.is_null()) return;
    if (j.is_string()) {
        // Tested before loading, so that an atlas path written as a plain string is answered with
        // the form to use instead of "is not a PNG texture".
        if (EndsWith(j.get<std::string>(), ".atlas.json"))
            return ctx.Error(where, "an atlas sprite is written {\"atlas\": \"" + j.get<std::string>() +
                                        "\", \"sprite\": name}");
        if (auto* t = LoadAssetOf<TextureAsset>(j, ctx, where, "a PNG texture")) v = SpriteSource::FromTexture(t->GetTexture());
        return;
    }
    if (!j.is_object())
        return ctx.Error(where, "expected a texture path, {\"texture\": path, \"rect\": [x, y, w, h]} or "
                                "{\"atlas\": path, \"sprite\": name}, got " + JsonTypeName(j));
    // Unknown keys are reported without returning, so one load can list several mistakes and still
    // set the sprite.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "texture" && it.key() != "rect" && it.key() != "atlas" && it.key() != "sprite")
            ctx.Error(where + "." + it.key(), "unknown key \"" + it.key() + "\" of a sprite");
    const bool hasTexture = j.contains("texture"), hasAtlas = j.contains("atlas");
    // Equal flags mean that both keys are present or neither is; past this line exactly one is.
    if (hasTexture == hasAtlas) return ctx.Error(where, "a sprite names either a \"texture\" or an \"atlas\"");
    if (hasTexture) {
        if (j.contains("sprite")) ctx.Error(where + ".sprite", "a sprite name belongs to an atlas");
        const TextureAsset* t = LoadAssetOf<TextureAsset>(j["texture"], ctx, where + ".texture", "a PNG texture");
        if (!t) return;
        // The zero size stands for "no rect written" and makes `FromTexture` take the whole
        // texture. A written rect must have a positive size, so it cannot select that case by
        // accident.
        Vec4 r{0, 0, 0, 0};
        if (auto it = j.find("rect"); it != j.end()) {
            float f[4];
            if (!LoadFloatArray(*it, f, 4, ctx, where + ".rect")) return;
            r = {f[0], f[1], f[2], f[3]};
            // Edges may touch the texture's border: on a 256x128 texture [200, 0, 56, 128] passes,
            // as 200 + 56 is not above 256, while a width of 57 is an error.
            if (r.x < 0 || r.y < 0 || r.z <= 0 || r.w <= 0 || r.x + r.z > float(t->Width()) ||
                r.y + r.w > float(t->Height()))
                return ctx.Error(where + ".rect", "the rectangle lies outside the " + std::to_string(t->Width()) + "x" +
                                                      std::to_string(t->Height()) + " texture");
        }
        v = SpriteSource::FromTexture(t->GetTexture(), r);
        return;
    }
    if (j.contains("rect")) ctx.Error(where + ".rect", "an atlas sprite takes its rectangle from the atlas");
    auto name = j.find("sprite");
    // The name is checked before the atlas is loaded, so a missing or non-string name is reported
    // without opening the atlas.
    if (name == j.end() || !name->is_string()) return ctx.Error(where + ".sprite", "an atlas sprite needs its \"sprite\" name");
    const SpriteAtlasAsset* atlas = LoadAssetOf<SpriteAtlasAsset>(j["atlas"], ctx, where + ".atlas", "a sprite atlas");
    if (!atlas) return;
    const Sprite* s = atlas->Find(name->get<std::string>());
    if (!s) return ctx.Error(where + ".sprite", "the atlas \"" + atlas->AssetPath() + "\" has no sprite \"" +
                                                    name->get<std::string>() + "\"");
    v.Set(s);
}

}  // namespace engine
