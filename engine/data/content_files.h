// Reading the content folder's files: the build list, and any scene, prefab or data file as
// parsed JSON, with a syntax error named by line and column. Making objects from a parsed scene
// is the runtime's part (engine/runtime/scene_loader.h).
//
// The build list, build.json: ["scenes/start.json", "scenes/level1.json", ...].
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/load_errors.h"

namespace engine {

class ContentFiles {
public:
    // The largest JSON file of the content: a level is some tens of kilobytes.
    static constexpr size_t kMaxContentFileBytes = 4 * 1024 * 1024;

    static std::vector<std::string> ReadBuildList(const std::string& contentDir, LoadErrors& errors);
    // Reads a file of the content folder: the one way every content file is opened. The path must
    // be relative and stay inside the folder, with no symbolic link on the way leading out, and
    // the file must be a regular file of at most `maxBytes`. On a fault returns false and adds
    // the error, naming the file (or, for a path that cannot be used, `where`, the place that
    // named it); `where` empty names the file itself.
    static bool ReadFile(const std::string& contentDir, const std::string& relPath, size_t maxBytes,
                         std::string* bytes, LoadErrors& errors, const std::string& where = "");
    // Reads and parses a content file; a syntax error names the line and column.
    static std::optional<nlohmann::json> ParseFile(const std::string& contentDir, const std::string& relPath,
                                                   LoadErrors& errors);
    // The scene's "name", or the file's name without its extension.
    static std::string SceneName(const nlohmann::json& scene, const std::string& relPath);
};

}  // namespace engine
