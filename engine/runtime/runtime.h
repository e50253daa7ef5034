// The runtime: owns every scene object, runs one frame at a time in a fixed order, loads
// scenes and reaches its services. Platforms (window, browser, headless) only feed input and
// call Frame(); no game code knows which one did.
//
// One frame, in order: apply finished scene loads; read input; OnStart of components that
// became active; trigger contacts; OnUpdate in creation order; timed routines; tweens;
// OnLateUpdate and late services (cameras); removal of destroyed objects; render.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/data/asset_store.h"
#include "engine/data/load_errors.h"
#include <nlohmann/json.hpp>
#include "engine/input/input.h"
#include "engine/object/game_object.h"
#include "engine/runtime/service.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings_store.h"

namespace engine {

struct RuntimeConfig {
    std::string contentDir;       // holds build.json
    bool rendering = false;       // runs the Render stage
    uint32_t seed = 1;
};

// The runtime is the ObjectHost of every object it makes.
class Runtime final : public ObjectHost {
public:
    explicit Runtime(RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this run. Components reach it through their object; static game code
    // (singletons, logging) through here.
    static Runtime* Current() { return current_; }

    const RuntimeConfig& Config() const { return config_; }

    // --- the frame ---
    // `unscaledTimeAtStart`, when given (>= 0), is the exact unscaled time of this frame's start
    // (a fixed-step run passes frame * dt, so that times carry no sum-of-floats drift).
    void Frame(float unscaledDelta, double unscaledTimeAtStart = -1);
    const Time& GetTime() const { return time_; }
    // How many components have run their creation or start hook so far: a frame that raises it made or
    // first showed something (a pool's new batch, a part's first showing), the work a level
    // does once, which benchmarks tell apart from its steady frames.
    uint64_t CreationHooksRun() const { return creationHooksRun_; }
    void SetTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }

    // --- services ---
    template <class S>
    S& Get() {
        return *static_cast<S*>(services_[size_t(ServiceRegistry::IdOf<S>())].get());
    }
    template <class S>
    S* Find() {
        const size_t id = size_t(ServiceRegistry::IdOf<S>());
        return id < services_.size() ? static_cast<S*>(services_[id].get()) : nullptr;
    }
    SettingsStore& Settings() { return settings_; }
    Input& GetInput() { return input_; }
    AssetStore& Assets() { return assets_; }
    // Random integer in [minInclusive, maxExclusive) from the run's seed.
    int RandomRange(int minInclusive, int maxExclusive);

    // --- objects ---
    // A new object at the root of the active scene (or of `scene`).
    GameObject* CreateObject(const std::string& name, Scene* scene = nullptr);
    // Marks the object and its children destroyed at once (absent from then on); their
    // OnDisabled/OnDestroyed run and their memory is freed at the removal step of the frame.
    void Destroy(GameObject* obj);
    void Destroy(Component* c);
    // A copy of a template object at the root of the active scene: its children and its
    // components' authored values are copied, references inside the template are pointed at
    // the copies. It starts with the template's active flag.
    GameObject* Instantiate(const GameObject& original, const Vec3* position = nullptr, const Quat* rotation = nullptr);
    // Makes the object a root object (if it was not) and keeps it across scene loads: it moves
    // into the scene "Survivors", which no load unloads.
    void KeepAcrossSceneLoads(GameObject* obj);
    // Takes a component off the frame's update list, or puts it back (at the end of the list:
    // it then updates after the components already on it). For components that can tell they
    // have nothing to do for a while, such as an effect nobody can see.
    void PauseFrameUpdates(Component& c) { DropFromUpdates(c); }
    void ResumeFrameUpdates(Component& c);
    // Every object not yet removed, in creation order (tests and tools). The runtime's list
    // keeps a removed object's place empty until enough places are, so that taking one object
    // out of a big level does not move all the others; the range steps over those places.
    class ObjectRange {
    public:
        using List = std::vector<std::unique_ptr<GameObject>>;
        class Iterator {
        public:
            Iterator(List::const_iterator at, List::const_iterator end) : at_(at), end_(end) { Skip(); }
            const std::unique_ptr<GameObject>& operator*() const { return *at_; }
            Iterator& operator++() {
                ++at_;
                Skip();
                return *this;
            }
            bool operator==(const Iterator& o) const { return at_ == o.at_; }

        private:
            void Skip() {
                while (at_ != end_ && !*at_) ++at_;
            }
            List::const_iterator at_, end_;
        };
        ObjectRange(const List& list, size_t count) : list_(list), count_(count) {}
        Iterator begin() const { return {list_.begin(), list_.end()}; }
        Iterator end() const { return {list_.end(), list_.end()}; }
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }

    private:
        const List& list_;
        size_t count_;
    };
    ObjectRange AllObjects() const { return {objects_, objects_.size() - objectHoles_}; }
    // "Scene/Root/Child" or a bare name (the first object of that name in any loaded scene).
    GameObject* FindObject(const std::string& pathOrName) const;

    // --- scenes ---
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int SceneCount() const { return int(buildList_.size()); }
    // Queues an asynchronous load; it is applied at the start of the next frame.
    void LoadScene(int buildIndex, LoadMode mode);
    // Loads at once (the first scene of a run, tests). False with errors on bad content.
    bool LoadSceneNow(int buildIndex, LoadMode mode, std::vector<std::string>* errors);
    // The scene that was last loaded in single mode (an additive scene never becomes active).
    Scene* ActiveScene() const override { return activeScene_; }
    int ActiveSceneBuildIndex() const { return activeScene_ ? activeScene_->BuildIndex() : -1; }
    const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return scenes_; }
    // Errors of a load that failed while the game ran; the platform stops the run with them.
    const std::vector<std::string>& FatalErrors() const { return fatalErrors_; }
    // The game asks to end the run (a quit from its pause menu); the platform stops after the
    // frame. A platform whose runs end only from outside (a browser tab) says it cannot quit, and
    // the request is then ignored.
    void RequestQuit() { quitRequested_ = canQuit_; }
    bool QuitRequested() const { return quitRequested_; }
    bool CanQuit() const { return canQuit_; }
    void SetCanQuit(bool can) { canQuit_ = can; }
    // Loads the build list from the content folder. False with errors.
    bool LoadBuildList(std::vector<std::string>* errors);

    // The designer saved a content file (--hot-reload): reads the loaded scenes again with every
    // prefab and data asset they use, and when all of it loads, queues a reload of the active
    // scene (the level starts again from its file). When something fails to load, returns false
    // with the errors, and the scenes that run and what they load go on as they were. The old
    // assets and prefab templates are freed once a level made from the new ones has replaced
    // the old level, unless an object that survives loads was kept after they were loaded (it
    // may hold them); what the failed check read is freed at once. So memory stays flat over any
    // number of reloads.
    bool ReloadContent(std::vector<std::string>* errors);
    // Every content file the run has used or looked for: build.json, the build list's scenes, and
    // each asset and prefab asked for (loaded, broken or missing). What a hot reload watches.
    std::vector<std::string> ContentFilesInUse() const;
    // While set, a scene load that fails as the game runs goes here, after its errors are logged,
    // instead of ending the run (--hot-reload: a file saved between the check of a reload and its
    // load, or a broken next level, shows its errors and the level goes on).
    void SetLoadFailureHandler(std::function<void(const std::vector<std::string>& errors)> handler) {
        loadFailed_ = std::move(handler);
    }

    // Logging of the runtime and the game: a trace `log` line and standard error.
    void Log(const char* level, const std::string& message);

    // Objects made while a batch is open run no hooks until it closes; then they are
    // activated in the order they were made (scene loads, copies of templates).
    struct ActivationBatch {
        explicit ActivationBatch(Runtime& rt) : rt_(rt) { ++rt_.activationHold_; }
        ~ActivationBatch() { rt_.ReleaseActivations(); }
        Runtime& rt_;
    };
    // Moves a root object (and its children) to another scene.
    void MoveToScene(GameObject* obj, Scene* scene);
    // Makes a scene file's objects in a scene of their own that never runs, and discards them:
    // the check of --validate.
    void ValidateScene(const nlohmann::json& scene, const std::string& relPath, LoadErrors& errors);
    // Prefab assets, loaded once per path into an inert scene and copied from there.
    GameObject* LoadPrefab(const std::string& relPath, LoadErrors& errors, const std::string& where);

private:
    friend class SceneLoader;

    void RegisterComponent(Component* c) override;
    void HoldActivation(GameObject& obj);
    void ReleaseActivations();
    Scene* PrefabScene();
    void UpdateActiveInHierarchy(GameObject& obj, bool parentActive) override;
    void RunActivation(GameObject& obj);
    void RunDeactivation(GameObject& obj);
    void EnableComponent(Component& c) override;
    void DisableComponent(Component& c) override;
    void MarkDestroyed(GameObject& obj);
    void RunStartHooks();
    // The two passes of the per-frame hooks: OnUpdate before the routines and tweens, OnLateUpdate
    // after them.
    enum class UpdatePass { Update, LateUpdate };
    void RunUpdates(UpdatePass pass);
    void StepServices(FrameStage stage);
    void RemoveDestroyed();
    struct Removing;
    void RemoveDestroyed(Removing& lists);
    // The steps of RemoveDestroyed, in order.
    void RemoveSingleComponents(const std::vector<Component*>& removals);
    void DestroyedRoots(const std::vector<GameObject*>& queue, std::vector<GameObject*>& roots);
    void RunDestroyHooks(const std::vector<GameObject*>& all);
    void ForgetDestroyedObjects(std::vector<GameObject*>& all);
    void CloseUpUpdateLists();
    void ApplyPendingLoads();
    void UnloadScene(Scene& scene);
    Scene* SurvivorScene();
    // content_reload.cpp: an object kept across loads pins what was loaded up to then; the old
    // content of a reload is freed at the next single-mode load, as far as no pin holds it.
    void PinLoadedContent(GameObject& survivor);
    void ReleaseRetiredContent();
    void FreeContent(const std::vector<GameObject*>& templates, AssetStore::Taken assets);

    static inline Runtime* current_ = nullptr;

    RuntimeConfig config_;
    Time time_;
    SettingsStore settings_;
    Input input_;
    AssetStore assets_;
    std::mt19937 rng_;
    std::vector<std::unique_ptr<RuntimeService>> services_;

    // Both lists are in creation order, with an empty place where one was removed (each
    // object and component knows its place); they are closed up once an eighth is empty.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updatables_;  // the components that run frame updates
    size_t objectHoles_ = 0, updateHoles_ = 0;
    void DropFromUpdates(Component& c);
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> pendingComponentRemovals_;
    // RemoveDestroyed's working lists, kept with their capacity.
    struct Removing {
        std::vector<GameObject*> queue, roots, all;
        std::vector<Component*> removals;
    } removing_;
    bool removingNow_ = false;
    uint64_t creationHooksRun_ = 0;
    std::map<std::string, GameObject*> prefabs_;
    std::map<const GameObject*, uint64_t> prefabSerials_;  // a template's place in the store's count
    std::set<std::string> prefabsNamed_;                   // every prefab path asked for
    // The content a reload took out of use, kept while anything may still use it.
    struct Retired {
        AssetStore::Taken assets;
        std::vector<Ref<GameObject>> templates;
    };
    std::vector<Retired> retired_;
    struct Pin {
        Ref<GameObject> survivor;
        uint64_t serial;  // AssetStore::Serial when it was kept
    };
    std::vector<Pin> pins_;
    std::function<void(const std::vector<std::string>&)> loadFailed_;
    uint64_t nextCreationOrder_ = 1;
    int activationHold_ = 0;
    std::vector<GameObject*> heldActivations_;

    std::vector<std::string> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    struct PendingLoad {
        int buildIndex;
        LoadMode mode;
    };
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::string> fatalErrors_;
    bool quitRequested_ = false;
    bool canQuit_ = true;
    bool firstFrame_ = true;
};

}  // namespace engine
