#include "engine/data/content_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/text_position.h"
#include "engine/data/asset_store.h"
#include "engine/data/type_info.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::optional<Json> ContentFiles::ParseFile(const std::string& contentDir, const std::string& relPath,
                                            LoadErrors& errors) {
    std::string msg;
    const std::string norm = AssetStore::NormalizeContentPath(relPath, &msg);
    if (norm.empty()) {
        errors.Add(relPath, "$", msg);
        return std::nullopt;
    }
    std::ifstream in(fs::path(contentDir) / norm, std::ios::binary);
    if (!in) {
        errors.Add(norm, "$", "cannot open the file");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Turn the byte offset into a line and column a person can find.
        const size_t at = e.byte > 0 ? size_t(e.byte - 1) : 0;
        int line = 1, col = 1;
        LineAndColumn(text, at, &line, &col);
        std::string what = e.what();
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        errors.Add(norm, "$", "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
                                  ": " + what);
        return std::nullopt;
    }
}

std::vector<std::string> ContentFiles::ReadBuildList(const std::string& contentDir, LoadErrors& errors) {
    std::vector<std::string> list;
    auto json = ParseFile(contentDir, "build.json", errors);
    if (!json) return list;
    if (!json->is_array() || json->empty()) {
        errors.Add("build.json", "$", "expected a non-empty list of scene files");
        return list;
    }
    for (size_t i = 0; i < json->size(); ++i) {
        const Json& e = (*json)[i];
        const std::string where = "$[" + std::to_string(i) + "]";
        if (!e.is_string()) {
            errors.Add("build.json", where, "expected a scene file path, got " + JsonTypeName(e));
            continue;
        }
        std::string msg;
        const std::string norm = AssetStore::NormalizeContentPath(e.get<std::string>(), &msg);
        if (norm.empty()) {
            errors.Add("build.json", where, msg);
            continue;
        }
        std::error_code ec;
        if (!fs::is_regular_file(fs::path(contentDir) / norm, ec)) {
            errors.Add("build.json", where, "no scene file \"" + norm + "\" in the content folder");
            continue;
        }
        list.push_back(norm);
    }
    if (!errors.Empty()) list.clear();
    return list;
}

std::string ContentFiles::SceneName(const Json& scene, const std::string& relPath) {
    if (scene.is_object()) {
        auto it = scene.find("name");
        if (it != scene.end() && it->is_string()) return it->get<std::string>();
    }
    return fs::path(relPath).stem().string();
}

}  // namespace engine
