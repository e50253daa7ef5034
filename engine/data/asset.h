// Assets: authored, read-only things shared by reference (data assets whose types end in SO,
// textures, materials...). They are loaded once per path and live for the whole run.
#pragma once

#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    // The asset's name: its file name without folder and extension.
    const std::string& Name() const { return name_; }
    // Its path relative to the content folder.
    const std::string& AssetPath() const { return path_; }

private:
    friend class AssetStore;
    std::string name_;
    std::string path_;
};

// The base of data assets: a JSON file {"type": "GearBoxSO", "_field": value, ...}.
class DataAsset : public Asset {};

}  // namespace engine
