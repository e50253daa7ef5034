// Loads content PNGs as TextureAssets.
#include "engine/data/texture_asset.h"

#include <stb_image.h>

#include "engine/data/asset_store.h"
#include "engine/data/load_errors.h"

namespace engine {

namespace {
struct RegisterPngLoader {
    RegisterPngLoader() {
        AssetStore::RegisterLoader(".png", [](const std::string& full, const std::string& rel, LoadErrors& errors,
                                              const std::string& where) -> std::unique_ptr<Asset> {
            int w = 0, h = 0, n = 0;
            unsigned char* data = stbi_load(full.c_str(), &w, &h, &n, 4);
            if (!data) {
                errors.Add(rel, "$", std::string("not a readable PNG image: ") + stbi_failure_reason());
                return nullptr;
            }
            auto tex = std::make_unique<TextureAsset>();
            tex->SetPixels(w, h, std::vector<uint8_t>(data, data + size_t(w) * size_t(h) * 4));
            stbi_image_free(data);
            return tex;
        });
    }
} g_registerPng;
}  // namespace

}  // namespace engine
