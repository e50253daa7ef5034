// Making objects from scene and prefab files (ContentFiles in engine/data reads them), and the
// check of every file of the content folder.
//
// A scene file:   {"name": "Level1", "objects": [ object, ... ]}
// An object:      {"name": "Car", "tag": "Player", "layer": 0, "active": true,
//                  "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//                  "components": [{"type": "CarPrice", "enabled": true, "_startingPrice": 500}],
//                  "children": [ object, ... ]}
// A prefab use:   {"prefab": "prefabs/car.json", "name": ..., "position": ..., (transform keys),
//                  "overrides": [{"object": "Body", "type": "CarPrice", "_startingPrice": 900}],
//                  "children": [ extra objects ]}
// A prefab file holds one object. References inside a file are paths of objects of that file
// ("Car/Body"); a reference to a prefab is {"prefab": "prefabs/cash.json"}.
// Every error is reported as "file:json-path: message" and nothing is half made.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/load_errors.h"

namespace engine {

class Runtime;
class Scene;
class GameObject;

class SceneLoader {
public:
    // Makes the scene's objects in `target` (the caller holds their hooks back).
    static bool Instantiate(Runtime& rt, const nlohmann::json& scene, const std::string& relPath, Scene& target,
                            LoadErrors& errors);
    // Makes a prefab file's object in `target`.
    static GameObject* InstantiatePrefabFile(Runtime& rt, const nlohmann::json& prefab, const std::string& relPath,
                                             Scene& target, LoadErrors& errors);
    // Loads and checks every scene of the build, the prefabs and data assets they use, and
    // every other prefab and data asset under content/. Returns the problems found.
    static LoadErrors ValidateContent(const std::string& contentDir);
    // Gives a new object its authored active flag. No `active` trace line: the flag starts
    // that way, it does not change.
    static void SetAuthoredActive(GameObject& obj, bool active);
};

}  // namespace engine
