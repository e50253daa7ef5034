/*
 * Turns load errors into wrapped lines that name the object at fault. NameErrorPlace splits the
 * file and JSON path out of an error, reads the file again and walks the path through it,
 * collecting object names, a component type and a field. BannerLines puts that place before the
 * error's own text and sends both through WrapLine. Whatever fails on the way gives an empty
 * place, and the error is then shown alone.
 */
#include "engine/app/error_banner.h"

#include <nlohmann/json.hpp>

#include "engine/core/file_read.h"
#include "engine/core/json_text.h"

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr size_t kMaxFileBytes = 16u << 20;

// The steps of a JSON path: keys, and indexes (as -1 - index).
struct Step {
    std::string key;
    // Stays -1 for a key step; an index step has 0 or more here and an empty key.
    long index = -1;
};

// "$.objects[12]" gives the key "objects" and then the index 12; "$" alone is valid and gives no
// steps.
bool ParsePath(const std::string& path, std::vector<Step>* steps) {
    if (path.empty() || path[0] != '$') return false;
    size_t i = 1;
    while (i < path.size()) {
        if (path[i] == '.') {
            size_t end = i + 1;
            while (end < path.size() && path[end] != '.' && path[end] != '[') ++end;
            steps->push_back({path.substr(i + 1, end - i - 1), -1});
            i = end;
        } else if (path[i] == '[') {
            const size_t end = path.find(']', i);
            if (end == std::string::npos) return false;
            long n = 0;
            for (size_t k = i + 1; k < end; ++k) {
                // Testing n before the multiplication keeps it at 10000009 or less, which fits a
                // 32-bit long.
                if (path[k] < '0' || path[k] > '9' || n > 1000000) return false;
                n = n * 10 + (path[k] - '0');
            }
            steps->push_back({"", n});
            i = end + 1;
        } else {
            return false;
        }
    }
    return true;
}

std::string NameOf(const Json& object) {
    if (object.is_object()) {
        if (auto n = object.find("name"); n != object.end() && n->is_string()) return n->get<std::string>();
        if (auto p = object.find("prefab"); p != object.end() && p->is_string()) {
            std::string file = p->get<std::string>();
            // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole
            // string. "props/Gate.prefab.json" ends up as "Gate".
            file = file.substr(file.find_last_of('/') + 1);
            return file.substr(0, file.find('.'));
        }
    }
    return "?";
}

std::string TypeOf(const Json& component) {
    if (component.is_object())
        if (auto t = component.find("type"); t != component.end() && t->is_string()) return t->get<std::string>();
    return "";
}

}  // namespace

std::string NameErrorPlace(const std::string& contentDir, const std::string& error) {
    const size_t at = error.find(":$");
    if (at == std::string::npos) return "";
    const size_t end = error.find(": ", at + 1);
    const std::string file = error.substr(0, at);
    const std::string path = error.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    std::vector<Step> steps;
    if (!ParsePath(path, &steps)) return "";
    std::string text, why;
    if (!ReadRegularFile(contentDir + "/" + file, kMaxFileBytes, &text, &why)) return "";
    Json root;
    JsonTextError parseError;
    if (!ParseJsonText(text, &root, &parseError) || !root.is_object()) return "";

    std::string objectPath = NameOf(root), component, field;
    bool throughObject = false;
    const Json* node = &root;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // A container key and the index after it are handled as one move, hence the extra ++i
        // below. Any early break keeps the names gathered so far.
        const bool indexed = i + 1 < steps.size() && steps[i + 1].index >= 0;
        if (s.index >= 0 || !node->is_object()) break;
        auto it = node->find(s.key);
        if (it == node->end()) break;
        if ((s.key == "objects" || s.key == "children" || s.key == "components" || s.key == "overrides") && indexed) {
            const long n = steps[i + 1].index;
            if (!it->is_array() || n >= long(it->size())) break;
            const Json& item = (*it)[size_t(n)];
            if (s.key == "objects" || s.key == "children") {
                objectPath += "/" + NameOf(item);
                // A component belongs to the object just left, so it is dropped on the way down to
                // a child.
                component.clear();
                throughObject = true;
            } else {
                component = TypeOf(item);
                // An override may name an object inside the prefab; that name extends the path.
                if (s.key == "overrides" && item.is_object())
                    if (auto o = item.find("object"); o != item.end() && o->is_string()) objectPath += "/" + o->get<std::string>();
            }
            node = &item;
            ++i;
            continue;
        }
        // The first key that is not an indexed container is the field, and deeper steps are left
        // out: "components[1]._clips[2].name" names _clips.
        field = s.key;
        break;
    }
    if (!throughObject && component.empty()) return "";
    std::string out = objectPath;
    if (!component.empty()) out += ", " + component;
    if (!field.empty()) out += (component.empty() ? ", field " : " field ") + field;
    return out;
}

// Empty text gives no lines, which is how BannerLines skips an error without a place. A lineLength
// of 0 turns wrapping off.
std::vector<std::string> WrapLine(const std::string& text, size_t lineLength) {
    std::vector<std::string> lines;
    if (lineLength == 0) return {text};
    size_t start = 0;
    while (start < text.size()) {
        size_t len = std::min(lineLength, text.size() - start);
        if (start + len < text.size()) {
            // The last space that fits; else the last break inside a long word (a JSON path).
            const size_t space = text.rfind(' ', start + len);
            // The search includes the character just past the limit, so "abc def" at 3 gives "abc"
            // and "def". A space at start itself would make an empty line.
            if (space != std::string::npos && space > start) {
                len = space - start;
            } else {
                // After a dot, a slash or a colon, or before an opening bracket: "children[15]"
                // and "overrides" stay whole.
                for (size_t cut = start + len; cut > start + 1; --cut) {
                    const char before = text[cut - 1];
                    const bool pathStart = before == '.' && text[cut - 2] == '$';  // "$." stays with its path
                    if ((before == '.' && !pathStart) || before == '/' || before == ':' || text[cut] == '[') {
                        len = cut - start;
                        break;
                    }
                }
            }
        }
        lines.push_back(text.substr(start, len));
        start += len;
        while (start < text.size() && text[start] == ' ') ++start;
    }
    return lines;
}

std::vector<std::string> BannerLines(const std::vector<std::string>& errors, const std::string& contentDir, size_t lineLength) {
    std::vector<std::string> lines;
    for (const std::string& e : errors) {
        for (const std::string& l : WrapLine(NameErrorPlace(contentDir, e), lineLength)) lines.push_back(l);
        for (const std::string& l : WrapLine(e, lineLength)) lines.push_back(l);
    }
    return lines;
}

}  // namespace engine
