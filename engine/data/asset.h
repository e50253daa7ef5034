// Assets: authored, read-only things shared by reference (data assets whose types end in SO,
// textures, materials...). They are loaded once per path and live as long as anything may use
// them: the whole run, or, for what a hot reload reads again, until the level made from them is
// gone (engine/runtime/content_reload.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    // The asset's name: its file name without folder and extension.
    const std::string& Name() const { return name_; }
    // Its path relative to the content folder.
    const std::string& AssetPath() const { return path_; }
    // When it was loaded, in the store's count of loads (AssetStore::Serial).
    uint64_t LoadSerial() const { return serial_; }

private:
    friend class AssetStore;
    std::string name_;
    std::string path_;
    uint64_t serial_ = 0;
};

// The base of data assets: a JSON file {"type": "GearBoxSO", "_field": value, ...}.
class DataAsset : public Asset {};

}  // namespace engine
