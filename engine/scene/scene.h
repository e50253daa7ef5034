// A loaded scene: its build index, its name (the trace's first path element) and its root
// objects in order. Objects marked to survive loads live in a scene of their own that is never
// unloaded.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadMode { Single, Additive };

class Scene {
public:
    int BuildIndex() const { return buildIndex_; }
    const std::string& Name() const { return name_; }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    bool IsSurvivorScene() const { return survivors_; }
    // Objects of an inert scene (prefab assets, content under validation) never become active
    // and never run hooks.
    bool IsInert() const { return inert_; }

private:
    friend class Runtime;
    friend class GameObject;
    int buildIndex_ = -1;
    std::string name_;
    std::string path_;
    std::vector<GameObject*> roots_;
    bool survivors_ = false;
    bool inert_ = false;
};

}  // namespace engine
