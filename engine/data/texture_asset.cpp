// Loads content PNGs as TextureAssets.
#include "engine/data/texture_asset.h"

#include "engine/data/asset_store.h"
#include "engine/data/load_errors.h"

namespace engine {

namespace {
// The global declared with this struct runs the constructor during static initialisation, so PNG
// loading is registered without an explicit call.
struct RegisterPngLoader {
    RegisterPngLoader() {
        AssetStore::RegisterLoader(".png", [](const std::string& full, const std::string& rel, LoadErrors& errors,
                                              const std::string& where) -> std::unique_ptr<Asset> {
            std::string error;
            auto tex = Texture::Load(full, &error);
            // The failure is reported against the file's root, and returning null here means a
            // TextureAsset from this loader always holds a texture.
            if (!tex) {
                errors.Add(rel, "$", "not a readable PNG image (" + error + ")");
                return nullptr;
            }
            return std::make_unique<TextureAsset>(std::move(tex));
        });
    }
} g_registerPng;
}  // namespace

}  // namespace engine
