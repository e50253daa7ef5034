// The fuzzers' dictionary (libFuzzer's format, one "word" a line): the keys of the content format
// that the loaders know, taken from the type registry (every component and data-asset type and its
// fields) and from the loaders' own keys, so that mutations reach past "unknown type". The fuzz
// binary prints it when started as fuzz_dictionary:
//   build/fuzz/fuzz_dictionary > build/fuzz/content.dict
#include <cstdio>
#include <set>
#include <string>

#include "engine/data/type_info.h"
#include "fuzz/readers.h"

namespace {

void Word(std::set<std::string>& words, const std::string& w) {
    std::string quoted = "\"";
    for (char c : w) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    words.insert(quoted + "\"");
}

}  // namespace

namespace fuzzing {

void PrintDictionary() {
    std::set<std::string> words;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        Word(words, "\"" + type->name + "\"");
        for (const engine::FieldInfo& field : type->fields) {
            Word(words, "\"" + field.name + "\"");
            Word(words, "\"" + field.name + "\":");
        }
        for (const auto& [op, _] : type->operations) Word(words, "\"" + op + "\"");
    }
    // The keys of the files themselves (scenes, prefabs, materials, atlases, input scripts).
    for (const char* key : {"name", "objects", "tag", "layer", "active", "position", "rotation", "scale",
                            "components", "children", "prefab", "overrides", "object", "type", "enabled",
                            "shader", "texture", "sprites", "t", "tap", "down", "move", "up", "drag", "from",
                            "to", "seconds", "id", "key"}) {
        Word(words, "\"" + std::string(key) + "\"");
        Word(words, "\"" + std::string(key) + "\":");
    }
    for (const char* value : {"Lit", "Unlit", "Sprite", "UI", "left", "right", "space", "enter", "escape",
                              "scenes/", "prefabs/player_car.json", "prefabs/tree.json",
                              "materials/road.mat.json", "textures/sheet.png", "sheet.png"})
        Word(words, "\"" + std::string(value) + "\"");
    for (const char* token : {"{", "}", "[", "]", ":", ",", "true", "false", "null", "-0", "0.5",
                              "2147483648", "-2147483649", "1e-400", "[0.5, 0.5]", "[0, 0, 0]", "\\u0000"})
        Word(words, token);
    for (const std::string& w : words) std::printf("%s\n", w.c_str());
}

}  // namespace fuzzing
