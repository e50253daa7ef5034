// Loads content PNGs as TextureAssets.
#include "engine/data/texture_asset.h"

#include <filesystem>

#include "engine/data/asset_store.h"
#include "engine/data/content_files.h"
#include "engine/data/load_errors.h"

namespace engine {

namespace {
// The global object below runs this constructor during static initialisation, so PNGs can be
// loaded without any call from elsewhere.
struct RegisterPngLoader {
    RegisterPngLoader() {
        AssetStore::RegisterLoader(".png", [](AssetStore& store, const std::string& rel, LoadErrors& errors,
                                              const std::string&) -> std::unique_ptr<Asset> {
            std::string bytes, error;
            // No `where` is passed on, so errors name the PNG and not the place that uses it.
            if (!ContentFiles::ReadFile(store.ContentDir(), rel, Texture::kMaxFileBytes, &bytes, errors)) return nullptr;
            auto tex = Texture::FromPng(std::filesystem::path(rel).stem().string(), bytes, &error);
            if (!tex) {
                errors.Add(rel, "$", error);
                return nullptr;
            }
            // The asset takes ownership of the texture; Read fills in its path, name and serial
            // afterwards.
            return std::make_unique<TextureAsset>(std::move(tex));
        });
    }
} g_registerPng;
}  // namespace

}  // namespace engine
