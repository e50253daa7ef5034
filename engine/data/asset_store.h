// Loads assets by their path in the content folder, once, and keeps them for the run (or until a
// hot reload takes them out).
//
// Paths are relative to the content folder and may not leave it. Data assets are JSON files
// whose "type" names a registered type; other kinds (textures, atlases) are loaded by loaders
// that their services register for a file extension.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/data/asset.h"

namespace engine {

struct LoadErrors;

class AssetStore {
public:
    // A loader reads its file through ContentFiles (content_files.h), the one way content is
    // opened, and other assets through the store it is given; `relPath` is normalised.
    using Loader = std::function<std::unique_ptr<Asset>(AssetStore& store, const std::string& relPath,
                                                        LoadErrors& errors, const std::string& where)>;

    void SetContentDir(std::string dir) { contentDir_ = std::move(dir); }
    const std::string& ContentDir() const { return contentDir_; }

    // Loaders for files that are not data assets, by extension (".png", ".atlas.json").
    static void RegisterLoader(const std::string& extension, Loader loader);

    // The asset at `relPath`, loaded now if it was not; null with an error in `errors`
    // (reported at `where`, the place that referred to it) when it cannot be.
    Asset* Load(const std::string& relPath, LoadErrors& errors, const std::string& where);

    // Checks a content path: relative, inside the content folder. Returns the normalised
    // path, or "" with a message.
    static std::string NormalizeContentPath(const std::string& relPath, std::string* message);
    // The file of a normalised content path, where it really is: "" with a message naming the
    // link when a symbolic link on the way leads outside the content folder (the text of the
    // path cannot show that).
    static std::string ContentFilePath(const std::string& contentDir, const std::string& norm, std::string* message);

    // For a reload of the content while the game runs (engine/runtime/content_reload.cpp): the
    // assets read from JSON files (data assets, materials, atlases) leave the store, to be read
    // again at their next use; images stay. What was taken can be put back (the reload failed),
    // which returns what was read in between; the caller keeps what it took or got back alive
    // while anything may still use it.
    using Taken = std::map<std::string, std::unique_ptr<Asset>>;
    Taken TakeJsonAssets();
    Taken PutBack(Taken taken);

    // A count of the loads so far (assets, and the prefabs that the runtime numbers with it): an
    // asset whose LoadSerial is above a count taken earlier was loaded after it.
    uint64_t Serial() const { return serial_; }
    uint64_t NextSerial() { return ++serial_; }
    // Every content path the store was asked for, loaded, broken or missing (the files a hot
    // reload watches).
    const std::set<std::string>& NamedPaths() const { return named_; }

private:
    static std::vector<std::pair<std::string, Loader>>& Loaders();
    Asset* Read(const std::string& norm, LoadErrors& errors, const std::string& where);
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::set<std::string> named_;
    uint64_t serial_ = 0;
    // Data assets being loaded now: one that refers back to itself, directly or through
    // others, is an error instead of an endless recursion.
    std::set<std::string> loading_;
    int loopsFound_ = 0;
    // The problems of each asset that could not be loaded, by its path.
    std::map<std::string, std::vector<std::string>> failed_;
};

}  // namespace engine
