/*
 * Opens content files and checks the build list. ReadFile takes a path through the store's two
 * path checks, first the text and then the links, before it reads any bytes; ParseFile adds JSON
 * parsing on top, and ReadBuildList uses ParseFile for build.json and then tests each scene it
 * names. Faults are added to the caller's LoadErrors, and the return value only tells that there
 * was one.
 */
#include "engine/data/content_files.h"

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "engine/core/file_read.h"
#include "engine/core/json_text.h"
#include "engine/data/asset_store.h"
#include "engine/data/type_info.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

bool ContentFiles::ReadFile(const std::string& contentDir, const std::string& relPath, size_t maxBytes,
                            std::string* bytes, LoadErrors& errors, const std::string& where) {
    // Used for paths that cannot be opened at all: the fault then lies with the place that named
    // the path, if the caller gave one.
    const auto fail = [&](const std::string& file, const std::string& msg) {
        if (where.empty()) {
            errors.Add(file, "$", msg);
        } else {
            errors.AddAt(where, msg);
        }
        return false;
    };
    std::string msg;
    const std::string norm = AssetStore::NormalizeContentPath(relPath, &msg);
    if (norm.empty()) return fail(relPath, msg);
    const std::string full = AssetStore::ContentFilePath(contentDir, norm, &msg);
    if (full.empty()) return fail(norm, msg);
    // From here on the path is good and the file itself is at fault, so the error names the file
    // even when `where` is given.
    if (!ReadRegularFile(full, maxBytes, bytes, &msg)) {
        errors.Add(norm, "$", msg);
        return false;
    }
    return true;
}

std::optional<Json> ContentFiles::ParseFile(const std::string& contentDir, const std::string& relPath,
                                            LoadErrors& errors) {
    std::string text;
    if (!ReadFile(contentDir, relPath, kMaxContentFileBytes, &text, errors)) return std::nullopt;
    std::string unused;
    // Normalised again only so that a syntax error names the file in the same form as ReadFile's
    // errors do.
    const std::string norm = AssetStore::NormalizeContentPath(relPath, &unused);  // checked by ReadFile
    Json json;
    JsonTextError problem;
    if (!ParseJsonText(text, &json, &problem)) {
        errors.Add(norm, problem.path, problem.message);
        return std::nullopt;
    }
    return json;
}

namespace {
// "" when the build list's entry names a scene file of the content folder, else what is wrong.
std::string CheckScenePath(const std::string& contentDir, const std::string& written) {
    std::string msg;
    const std::string norm = AssetStore::NormalizeContentPath(written, &msg);
    if (norm.empty()) return msg;
    const std::string full = AssetStore::ContentFilePath(contentDir, norm, &msg);
    if (full.empty()) return msg;
    std::error_code ec;
    // Only the file's presence is checked; its JSON is not parsed here.
    if (!fs::is_regular_file(full, ec)) return "no scene file \"" + norm + "\" in the content folder";
    return "";
}
}  // namespace

std::vector<std::string> ContentFiles::ReadBuildList(const std::string& contentDir, LoadErrors& errors) {
    std::vector<std::string> list;
    // A mistyped --content names the folder, not the build list inside it.
    std::error_code ec;
    // A missing folder may set ec as well, so no_such_file_or_directory is told apart from real
    // failures such as a denied permission. After such a failure the status is unknown, and
    // exists() is false for that too.
    const auto status = fs::status(contentDir, ec);
    if (!fs::exists(status)) {
        errors.AddAt(contentDir, ec && ec != std::errc::no_such_file_or_directory
                                     ? "cannot open the content folder: " + ec.message()
                                     : "no such content folder (the folder that holds build.json)");
        return list;
    }
    if (!fs::is_directory(status)) {
        errors.AddAt(contentDir, "not a folder; the content folder is the one that holds build.json");
        return list;
    }
    auto json = ParseFile(contentDir, "build.json", errors);
    if (!json) return list;
    if (!json->is_array() || json->empty()) {
        errors.Add("build.json", "$", "expected a non-empty list of scene files");
        return list;
    }
    // A long list names the same few files again and again: each is checked once.
    std::map<std::string, std::string> checked;  // path as written -> "" or what is wrong with it
    for (size_t i = 0; i < json->size(); ++i) {
        const Json& e = (*json)[i];
        const std::string where = "$[" + std::to_string(i) + "]";
        if (!e.is_string()) {
            errors.Add("build.json", where, "expected a scene file path, got " + JsonTypeName(e));
            continue;
        }
        const std::string& written = e.get_ref<const std::string&>();
        auto known = checked.find(written);
        // The key is the text as written, and the result is kept for good and bad paths alike. A
        // bad path listed at 0 and 5 is checked once but reported at both $[0] and $[5].
        if (known == checked.end()) known = checked.emplace(written, CheckScenePath(contentDir, written)).first;
        if (!known->second.empty()) {
            errors.Add("build.json", where, known->second);
            continue;
        }
        std::string unused;
        // Repeats and order are kept: a list of a, b, a gives three entries.
        list.push_back(AssetStore::NormalizeContentPath(written, &unused));
    }
    // All or nothing: one bad entry empties the list. The test covers the whole of `errors`, so
    // errors the caller passed in empty it too.
    if (!errors.Empty()) list.clear();
    return list;
}

// A missing "name", or one that is not a string, falls back to the file: "scenes/level1.json"
// gives "level1". An empty string counts as a name and is returned as it is.
std::string ContentFiles::SceneName(const Json& scene, const std::string& relPath) {
    if (scene.is_object()) {
        auto it = scene.find("name");
        if (it != scene.end() && it->is_string()) return it->get<std::string>();
    }
    return fs::path(relPath).stem().string();
}

}  // namespace engine
