// Shared by the game's component tests: a runtime over a throwaway content folder whose build
// list is given scene by scene, with the settings in memory, stepped at 60 frames per second.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "support/temp_content.h"

namespace game_test {

// The text of a file of the game's own content (to build tests on the real overlay).
inline std::string GameContentFile(const std::string& rel) {
    std::ifstream in(std::string(TUNERUN_CONTENT_DIR) + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class GameWorld {
public:
    // `scenes[i]` is the scene file of build index i. With `gameAssets` the folder also gets a
    // copy of the game's own prefabs, data assets, materials and textures, for tests built on the
    // real overlay (whose panels are prefabs).
    explicit GameWorld(const std::vector<std::string>& scenes, bool gameAssets = false) {
        if (gameAssets) CopyGameAssets();
        std::string build = "[";
        for (size_t i = 0; i < scenes.size(); ++i) {
            const std::string rel = "scenes/s" + std::to_string(i) + ".json";
            dir_.Write(rel, scenes[i]);
            build += (i ? ", \"" : "\"") + rel + "\"";
        }
        dir_.Write("build.json", build + "]");
        rt_ = std::make_unique<engine::Runtime>(engine::RuntimeConfig{dir_.Path()});
        std::vector<std::string> errors;
        EXPECT_TRUE(rt_->LoadBuildList(&errors));
    }

    engine::Runtime& rt() { return *rt_; }
    engine::SettingsStore& Settings() { return rt_->Settings(); }

    // Opens build index `index` as the run's first scene.
    void Open(int index = 0) {
        std::vector<std::string> errors;
        ASSERT_TRUE(rt_->LoadSceneNow(index, engine::LoadMode::Single, &errors)) << (errors.empty() ? "" : errors[0]);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt_->Frame(1.0f / 60.0f);
    }
    engine::GameObject* Object(const std::string& pathOrName) const { return rt_->FindObject(pathOrName); }
    template <class T>
    T* Get(const std::string& pathOrName) const {
        engine::GameObject* o = Object(pathOrName);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    void CopyGameAssets() {
        namespace fs = std::filesystem;
        for (const char* folder : {"prefabs", "data", "materials", "textures"}) {
            const fs::path from = fs::path(TUNERUN_CONTENT_DIR) / folder;
            if (fs::exists(from))
                fs::copy(from, fs::path(dir_.Path()) / folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }

    testsupport::TempDir dir_;
    std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace game_test
