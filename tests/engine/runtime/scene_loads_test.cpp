// Scene loads through a content folder: single loads replace, additive loads add, loads asked
// for during a frame apply at the start of the next, survivors stay, a broken file changes
// nothing, and the hooks of a loaded file run only once all of it is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/type_info.h"
#include "engine/runtime/runtime.h"
#include "support/content_runtime.h"

using namespace engine;
using testsupport::ContentRuntime;
using Log = std::vector<std::string>;

namespace {

// Each test writes small JSON scene files, starts a runtime with a list of their paths, and names
// a scene by its index in that list. `c.Load` applies a load at once and returns its errors, so an
// empty `Log` means success, while `LoadScene` on the runtime only asks and the next `c.Frame()`
// applies it. Probe components in the scenes append their hooks to this shared log, and the
// runtime's trace lines show when loads were asked for and done. The log outlives a test, so it is
// cleared before the part whose hooks are compared.
Log g_log;

// Logs its hooks as "<object path>.<hook>"; at creation it also notes what it can see of the
// objects its fields point at.
class Probe : public Component {
public:
    // The names given here are the keys a scene file may set on a Probe. A key left out keeps the
    // member's default, so a plain `{"type": "Probe"}` points at nothing and asks for no load.
    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("_peer", &Probe::_peer)
            .Field("_other", &Probe::_other)
            .Field("_note", &Probe::_note)
            .Field("_loadOnUpdate", &Probe::_loadOnUpdate)
            .Field("_additive", &Probe::_additive)
            .Field("_loadOnCreated", &Probe::_loadOnCreated);
    }
    // A scene file writes a reference as text, either a name such as "Right" or a path such as
    // "First/Kid". Here it resolves to the Probe on that object, for `_other` to the object
    // itself.
    Ref<Probe> _peer;
    Ref<GameObject> _other;
    std::string _note;
    // Build index to load from the first update. The default is -1 because 0 is a valid index, the
    // first scene in the list.
    int _loadOnUpdate = -1;
    bool _additive = false;
    int _loadOnCreated = -1;

protected:
    // The path is read when the hook runs, so an object moved to the survivors logs as
    // "Survivors/A2" and no longer as "A/A2".
    void Note(const char* hook) { g_log.push_back(gameObject().Path() + "." + hook); }
    void OnCreated() override {
        std::string seen = gameObject().Path() + ".created";
        // The note shows whether the peer's fields were already loaded, and the suffix whether its
        // created hook had run: "peer=Last(l)" is loaded but not created, "peer=Kid(k,created)" is
        // both. Each branch of the conditional brings the closing bracket.
        if (_peer) seen += " peer=" + _peer->gameObject().Name() + "(" + _peer->_note + (_peer->WasCreated() ? ",created)" : ")");
        if (_other) seen += " other=" + _other->Name();
        g_log.push_back(seen);
        // This asks for a load while the scene that holds this probe is still being loaded, the
        // case that LoadAskedForByALoadedSceneWaitsForTheNextFrame checks.
        if (_loadOnCreated >= 0) runtime().LoadScene(_loadOnCreated, LoadMode::Single);
    }
    void OnEnabled() override { Note("enabled"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override {
        if (_loadOnUpdate >= 0) {
            runtime().LoadScene(_loadOnUpdate, _additive ? LoadMode::Additive : LoadMode::Single);
            // Ask once. After an additive load this probe lives on, and without the reset it would
            // add another copy of the scene on each update.
            _loadOnUpdate = -1;
        }
    }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
};
TUNERUN_COMPONENT(Probe, "Probe");

// A scene file with one probed root object per name.
std::string SceneWith(const std::string& sceneName, const std::vector<std::string>& roots) {
    // Made as an array explicitly, so that an empty list of roots would still be written as `[]`
    // and not as null.
    nlohmann::json objects = nlohmann::json::array();
    // The brace count matters: `{{"type", "Probe"}}` is one JSON object, and the extra pair around
    // it makes the array of components that the file format uses.
    for (const auto& r : roots) objects.push_back({{"name", r}, {"components", {{{"type", "Probe"}}}}});
    return nlohmann::json{{"name", sceneName}, {"objects", objects}}.dump();
}

bool Contains(const Log& log, const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// An entry that is not in the log gives `log.size()`, which is greater than the index of any real
// entry. Check presence with `Contains` first where a missing entry must not pass as a late one.
size_t IndexOf(const Log& log, const std::string& entry) {
    return size_t(std::find(log.begin(), log.end(), entry) - log.begin());
}

std::vector<nlohmann::json> LinesWith(const std::vector<nlohmann::json>& lines, const char* key) {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.contains(key)) out.push_back(l);
    return out;
}

// `loaded` lines of one build index.
std::vector<nlohmann::json> LoadedLines(const ContentRuntime& c, int buildIndex) {
    std::vector<nlohmann::json> out;
    for (const auto& l : LinesWith(c.TraceLines(), "loaded"))
        if (l["loaded"] == buildIndex) out.push_back(l);
    return out;
}

// Objects of scenes that run (prefab templates live on in their inert scene for the whole run).
size_t LiveSceneObjects(const Runtime& rt) {
    // A load that uses a prefab can leave its template behind for the rest of the run. Counting
    // templates would make the totals before and after a failed load differ even when the scene
    // objects are the same.
    size_t n = 0;
    for (const auto& o : rt.AllObjects())
        if (!o->GetScene()->IsInert()) ++n;
    return n;
}

class SceneLoadTest : public ::testing::Test {
protected:
    // The files are written before `Start`. A test that needs another scene A writes the same path
    // again before it starts the runtime, which replaces this one.
    void SetUp() override {
        g_log.clear();
        c.Write("scenes/a.json", SceneWith("A", {"A1", "A2"}));
        c.Write("scenes/b.json", SceneWith("B", {"B1"}));
        c.Write("scenes/c.json", SceneWith("C", {"C1"}));
    }
    ContentRuntime c;
};

}  // namespace

TEST_F(SceneLoadTest, SingleLoadReplacesEveryLoadedSceneButKeepsSurvivors) {
    Runtime& rt = c.Start({"scenes/a.json", "scenes/b.json", "scenes/c.json"});
    ASSERT_EQ(c.Load(0), Log{});
    // The second scene is there so that the single load has to remove more than the active scene.
    ASSERT_EQ(c.Load(1, LoadMode::Additive), Log{});
    GameObject* keeper = rt.FindObject("A/A2");
    ASSERT_NE(keeper, nullptr);
    rt.KeepAcrossSceneLoads(keeper);
    // A frame lets the start hooks run, and clearing the log after it leaves just what the next
    // load causes.
    c.Frame();
    g_log.clear();

    ASSERT_EQ(c.Load(2), Log{});
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 2);
    EXPECT_EQ(rt.FindObject("A/A1"), nullptr);
    EXPECT_EQ(rt.FindObject("B/B1"), nullptr);
    // Comparing with the old pointer shows that the same object lived on, not that a copy was made
    // under the same name.
    EXPECT_EQ(rt.FindObject("Survivors/A2"), keeper);
    EXPECT_NE(rt.FindObject("C/C1"), nullptr);
    for (const char* gone : {"A/A1", "B/B1"}) {
        EXPECT_TRUE(Contains(g_log, std::string(gone) + ".disabled")) << gone;
        EXPECT_TRUE(Contains(g_log, std::string(gone) + ".destroyed")) << gone;
        // The old scene is gone before the new one's hooks run: a new singleton never meets the old one.
        EXPECT_LT(IndexOf(g_log, std::string(gone) + ".destroyed"), IndexOf(g_log, "C/C1.created")) << gone;
    }
    EXPECT_FALSE(Contains(g_log, "Survivors/A2.destroyed"));
    EXPECT_FALSE(Contains(g_log, "Survivors/A2.disabled"));
    std::vector<std::string> scenes;
    for (const auto& s : rt.LoadedScenes()) scenes.push_back(s->Name());
    // The survivors count as a loaded scene and come before the new one. A and B are gone from the
    // list, not merely emptied.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Survivors", "C"}));
}

TEST_F(SceneLoadTest, AdditiveLoadAddsAndNeverBecomesTheActiveScene) {
    Runtime& rt = c.Start({"scenes/a.json", "scenes/b.json"});
    ASSERT_EQ(c.Load(0), Log{});
    ASSERT_EQ(c.Load(1, LoadMode::Additive), Log{});
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0);
    EXPECT_NE(rt.FindObject("A/A1"), nullptr);
    EXPECT_NE(rt.FindObject("B/B1"), nullptr);
    EXPECT_FALSE(Contains(g_log, "A/A1.destroyed"));
    // New objects go to the active scene, not to the scene loaded last.
    EXPECT_EQ(rt.CreateObject("Made")->GetScene(), rt.ActiveScene());
    EXPECT_EQ(rt.ActiveScene()->Name(), "A");
}

TEST_F(SceneLoadTest, LoadingTheSameSceneAdditivelyTwiceGivesTwoCopiesWithTheirOwnReferences) {
    // Both copies hold an object named "Right", so a lookup by name across all loaded scenes could
    // join the second Left to the first Right. The loop below rules that out by comparing with the
    // root of the same copy.
    c.Write("scenes/pair.json", R"({"name": "Pair", "objects": [
        {"name": "Left", "components": [{"type": "Probe", "_peer": "Right", "_note": "l"}]},
        {"name": "Right", "components": [{"type": "Probe", "_note": "r"}]}]})");
    Runtime& rt = c.Start({"scenes/a.json", "scenes/pair.json"});
    ASSERT_EQ(c.Load(0), Log{});
    ASSERT_EQ(c.Load(1, LoadMode::Additive), Log{});
    ASSERT_EQ(c.Load(1, LoadMode::Additive), Log{});
    std::vector<Scene*> pairs;
    for (const auto& s : rt.LoadedScenes())
        if (s->BuildIndex() == 1) pairs.push_back(s.get());
    ASSERT_EQ(pairs.size(), 2u);
    ASSERT_EQ(pairs[0]->Roots().size(), 2u);
    ASSERT_EQ(pairs[1]->Roots().size(), 2u);
    for (Scene* s : pairs) {
        Probe* left = s->Roots()[0]->GetComponent<Probe>();
        ASSERT_NE(left, nullptr);
        ASSERT_TRUE(left->_peer);
        EXPECT_EQ(&left->_peer->gameObject(), s->Roots()[1]) << "each copy's reference stays inside that copy";
    }
    EXPECT_NE(pairs[0]->Roots()[0], pairs[1]->Roots()[0]);
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0);
}

TEST_F(SceneLoadTest, LoadAskedForDuringAFrameAppliesAtTheStartOfTheNext) {
    c.Write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "Asker", "components": [{"type": "Probe", "_loadOnUpdate": 1}]}]})");
    Runtime& rt = c.Start({"scenes/a.json", "scenes/b.json"});
    ASSERT_EQ(c.Load(0), Log{});
    c.Frame();  // frame 0: Asker asks for scene 1 in its update
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0);
    EXPECT_EQ(rt.FindObject("B/B1"), nullptr);
    EXPECT_NE(rt.FindObject("A/Asker"), nullptr);
    auto loads = LinesWith(c.TraceLines(), "load");
    // One line although two loads were requested so far: the direct `c.Load(0)` writes no `load`
    // line, while the probe's request does, in the frame that made it.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0], (nlohmann::json{{"f", 0}, {"t", 0}, {"load", 1}, {"mode", "single"}}));
    EXPECT_TRUE(LoadedLines(c, 1).empty());

    g_log.clear();
    c.Frame();  // frame 1: the load applies first, then the new objects start and update
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(rt.FindObject("A/Asker"), nullptr);
    auto loaded = LoadedLines(c, 1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["f"], 1);
    // The whole exchange fits in one frame: the old scene's hooks end before the new object is
    // created, and the new object still gets its start hook in that frame. Updates do not show, as
    // a Probe logs nothing for them.
    EXPECT_EQ(g_log, (Log{"A/Asker.disabled", "A/Asker.destroyed", "B/B1.created", "B/B1.enabled", "B/B1.start"}));
}

TEST_F(SceneLoadTest, AdditiveLoadAskIsTracedWithItsMode) {
    Runtime& rt = c.Start({"scenes/a.json", "scenes/b.json"});
    ASSERT_EQ(c.Load(0), Log{});
    // Asked for between frames, the load waits for the next frame too, just as one asked for in an
    // update does.
    rt.LoadScene(1, LoadMode::Additive);
    c.Frame();
    auto loads = LinesWith(c.TraceLines(), "load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["mode"], "additive");
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0);
    EXPECT_NE(rt.FindObject("B/B1"), nullptr);
}

TEST_F(SceneLoadTest, KeepingAcrossSceneLoadsMakesAChildARootAndKeepsItAndItsChildren) {
    c.Write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "Parent", "position": [10, 0, 0], "components": [{"type": "Probe"}], "children": [
            {"name": "Keeper", "position": [1, 2, 3], "components": [{"type": "Probe"}], "children": [
                {"name": "Kid", "components": [{"type": "Probe"}]}]}]}]})");
    Runtime& rt = c.Start({"scenes/a.json", "scenes/b.json"});
    ASSERT_EQ(c.Load(0), Log{});
    GameObject* keeper = rt.FindObject("A/Parent/Keeper");
    ASSERT_NE(keeper, nullptr);
    // The keeper has to leave its parent, since the parent goes with scene A and would take its
    // children along. The move happens in this call, not at the next load.
    rt.KeepAcrossSceneLoads(keeper);
    EXPECT_EQ(keeper->transform().Parent(), nullptr);
    EXPECT_EQ(rt.FindObject("A/Parent")->transform().ChildCount(), 0);
    // The parent stood at x = 10 and the keeper at (1, 2, 3) relative to it, so in the world it
    // was at (10 + 1, 2, 3). As a root its own position must now carry the whole sum.
    EXPECT_EQ(keeper->transform().Position(), Vec3(11, 2, 3)) << "it keeps its place in the world";
    EXPECT_TRUE(keeper->GetScene()->IsSurvivorScene());

    g_log.clear();
    ASSERT_EQ(c.Load(1), Log{});
    EXPECT_EQ(rt.FindObject("A/Parent"), nullptr);
    EXPECT_EQ(rt.FindObject("Survivors/Keeper"), keeper);
    EXPECT_NE(rt.FindObject("Survivors/Keeper/Kid"), nullptr);
    EXPECT_TRUE(Contains(g_log, "A/Parent.destroyed"));
    // One search covers both survivors, because the child's path, "Survivors/Keeper/Kid", contains
    // "Keeper" as well.
    for (const auto& e : g_log) EXPECT_EQ(e.find("Keeper"), std::string::npos) << e;
    // Marking it again, or marking an object of the survivors, changes nothing.
    rt.KeepAcrossSceneLoads(keeper);
    EXPECT_EQ(rt.FindObject("Survivors/Keeper"), keeper);
}

namespace {
// A scene file that cannot be loaded and the mode to try it in. The label becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* label;
    const char* file;
    LoadMode mode;
};
}  // namespace

class BrokenSceneTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSceneTest, FailsTheLoadAndLeavesTheLoadedScenesAsTheyWere) {
    g_log.clear();
    ContentRuntime c;
    c.Write("scenes/a.json", SceneWith("A", {"A1"}));
    c.Write("prefabs/thing.json", R"({"name": "Thing", "components": [{"type": "Probe"}]})");
    c.Write("scenes/broken.json", GetParam().file);
    Runtime& rt = c.Start({"scenes/a.json", "scenes/broken.json"});
    ASSERT_EQ(c.Load(0), Log{});
    c.Frame();
    g_log.clear();
    // Taken once scene A has settled, as the number that must be found again after both failed
    // attempts.
    const size_t objectsBefore = LiveSceneObjects(rt);

    // Asked for during the game, the load fails at the start of the next frame and stops the run.
    rt.LoadScene(1, GetParam().mode);
    c.Frame();
    EXPECT_FALSE(rt.FatalErrors().empty());
    // `rfind` with position 0 can match only at the start, so a result of 0 means that the message
    // begins with the file's path.
    for (const auto& e : rt.FatalErrors()) EXPECT_EQ(e.rfind("scenes/broken.json:", 0), 0u) << e;
    EXPECT_TRUE(LoadedLines(c, 1).empty());
    // Directly, the same.
    EXPECT_FALSE(c.Load(1, GetParam().mode).empty());

    // For a single load this also fixes the order of work: the new file has to prove good before
    // anything of the old scene is disabled or destroyed.
    EXPECT_EQ(g_log, Log{}) << "no hook ran on the half-made scene or the old one";
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0);
    EXPECT_NE(rt.FindObject("A/A1"), nullptr);
    // "Good" and "Thing" are valid parts of the broken files, so they may have been made before
    // the error was met and must then be taken away again.
    EXPECT_EQ(rt.FindObject("Good"), nullptr);
    EXPECT_EQ(rt.FindObject("Thing"), nullptr);
    c.Frame();
    EXPECT_EQ(LiveSceneObjects(rt), objectsBefore) << "nothing of the broken file is left behind";
    for (const auto& s : rt.LoadedScenes()) EXPECT_NE(s->Name(), "Broken");
}

// The cases break at different depths. An unknown type comes after a valid object with a prefab
// child, a dangling reference shows when names are looked up, and a syntax error leaves nothing to
// build from.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"UnknownTypeSingle",
                   R"({"name": "Broken", "objects": [
                       {"name": "Good", "components": [{"type": "Probe"}], "children": [{"prefab": "prefabs/thing.json"}]},
                       {"name": "Bad", "components": [{"type": "NoSuchType"}]}]})",
                   LoadMode::Single},
        BrokenCase{"DanglingReferenceAdditive",
                   R"({"name": "Broken", "objects": [
                       {"prefab": "prefabs/thing.json"},
                       {"name": "Good", "components": [{"type": "Probe", "_other": "Nobody"}]}]})",
                   LoadMode::Additive},
        BrokenCase{"SyntaxErrorSingle", R"({"name": "Broken", "objects": [)", LoadMode::Single}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SceneLoadTest, EveryObjectExistsAndReferencesResolveBeforeAnyCreatedHook) {
    // The references point forward (First to Last), back (Kid to First), into a child by path
    // (Last to First/Kid) and at an inactive object (Late), so no order of making objects one by
    // one could satisfy them all.
    c.Write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "First", "components": [{"type": "Probe", "_peer": "Last", "_other": "Late", "_note": "f"}],
         "children": [{"name": "Kid", "components": [{"type": "Probe", "_peer": "First", "_note": "k"}]}]},
        {"name": "Late", "active": false, "components": [{"type": "Probe", "_peer": "First", "_note": "z"}]},
        {"name": "Last", "components": [{"type": "Probe", "_peer": "First/Kid", "_note": "l"}]}]})");
    Runtime& rt = c.Start({"scenes/a.json"});
    ASSERT_EQ(c.Load(0), Log{});
    // First sees Last fully loaded (its note) but not yet created; the hooks run parent first, in file order.
    EXPECT_EQ(g_log, (Log{"A/First.created peer=Last(l) other=Late", "A/First.enabled",
                          "A/First/Kid.created peer=First(f,created)", "A/First/Kid.enabled",
                          "A/Last.created peer=Kid(k,created)", "A/Last.enabled"}));
    // The inactive object exists from the load on, and is created at its first activation.
    GameObject* late = rt.FindObject("A/Late");
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->GetComponent<Probe>()->WasCreated());
    EXPECT_FALSE(late->ActiveSelf());
    // Starting inactive is not a change of the flag: the trace has no `active` line for it.
    EXPECT_EQ(LinesWith(c.TraceLines(), "active"), std::vector<nlohmann::json>{});
    g_log.clear();
    c.Frame();
    late->SetActive(true);
    // Activation runs the created and enabled hooks inside `SetActive`. Late has no start entry
    // because start hooks run in a frame, and none has run since.
    EXPECT_EQ(g_log, (Log{"A/First.start", "A/First/Kid.start", "A/Last.start", "A/Late.created peer=First(f,created)",
                          "A/Late.enabled"}));
}

TEST_F(SceneLoadTest, LoadAskedForByALoadedSceneWaitsForTheNextFrame) {
    // A boot scene that moves on at once, as a start-up scene does.
    c.Write("scenes/boot.json", R"({"name": "Boot", "objects": [
        {"name": "Boot", "components": [{"type": "Probe", "_loadOnCreated": 1}]}]})");
    Runtime& rt = c.Start({"scenes/boot.json", "scenes/b.json"});
    ASSERT_EQ(c.Load(0), Log{});
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 0) << "no load inside a load";
    c.Frame();
    EXPECT_EQ(rt.ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(g_log, (Log{"Boot/Boot.created", "Boot/Boot.enabled", "Boot/Boot.disabled", "Boot/Boot.destroyed",
                          "B/B1.created", "B/B1.enabled", "B/B1.start"}))
        << "the boot object never started: its scene was gone before the first frame's start hooks";
    EXPECT_EQ(LoadedLines(c, 1).size(), 1u);
    // The direct load came before any frame, so the first `c.Frame()` is frame 0 and already
    // applies the request. A request made in the update of frame 0 would be applied in frame 1.
    EXPECT_EQ(LoadedLines(c, 1)[0]["f"], 0);
}

namespace {
// Leaves something behind when it goes, as an effect spawned from a destroyed hook does.
class Leaver : public Component {
public:
    static void Describe(TypeBuilder<Leaver>&) {}

protected:
    // New objects go to the active scene, which here is the one being unloaded. The two hooks use
    // different names so that a failure tells which of them left its object behind.
    void OnDisabled() override { runtime().CreateObject("Left by disable"); }
    void OnDestroyed() override { runtime().CreateObject("Left by destroy"); }
};
TUNERUN_COMPONENT(Leaver, "Leaver");
}  // namespace

TEST_F(SceneLoadTest, ObjectsMadeByHooksOfAnUnloadingSceneGoWithIt) {
    c.Write("scenes/leaver.json", R"({"name": "L", "objects": [
        {"name": "Leaver", "components": [{"type": "Leaver"}]}]})");
    Runtime& rt = c.Start({"scenes/leaver.json", "scenes/b.json"});
    ASSERT_EQ(c.Load(0), Log{});
    c.Frame();
    ASSERT_EQ(c.Load(1), Log{});
    c.Frame();
    std::vector<const Scene*> loaded;
    for (const auto& s : rt.LoadedScenes()) loaded.push_back(s.get());
    // The scenes are compared by address and not read, so an object that still points at a scene
    // already gone can be reported by its own name.
    for (const auto& o : rt.AllObjects()) {
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), o->GetScene()), loaded.end())
            << o->Name() << " belongs to a scene that is gone";
    }
    EXPECT_EQ(rt.FindObject("Left by disable"), nullptr);
    EXPECT_EQ(rt.FindObject("Left by destroy"), nullptr);
    EXPECT_NE(rt.FindObject("B/B1"), nullptr);
}
