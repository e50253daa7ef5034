// Broken content, one small folder per case, with the exact messages a designer gets: each
// names the file and the place in it. The same list comes from loading the scene and from
// validating the folder, and loading never crashes on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/scene_loader.h"
#include "support/content_runtime.h"
#include "test_types.h"

using namespace engine;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One row of the table. The files are written to a content folder, and the messages that come back
// must equal the expected ones as whole lists, so a missing, extra or repeated message fails the
// case.
struct BrokenCase {
    std::string label;
    Files files;  // build.json is ["scenes/s.json"] unless a case writes its own
    // Keep these in sorted order. The messages of a load are sorted before the comparison but this
    // list is not, so a case with two messages written the other way round fails even when both
    // are reported.
    std::vector<std::string> expected;
    // What --validate adds: it also checks every prefab and data asset on its own.
    std::vector<std::string> validateAlso = {};
    // Set when build.json must be absent altogether. A case that puts its own build.json among its
    // files does not need it, as the test notices that path by itself.
    bool noBuildList = false;
};

// A scene whose object "A" holds a Holder with `fields`, beside "Plain", which holds nothing.
std::string HolderScene(const std::string& fields) {
    // The fields go in as raw JSON text after the type, without braces or a leading comma:
    // "_count": 2.5 gives {"type": "Holder", "_count": 2.5}. The comma is added here only when
    // there is something to follow it. "A" must stay the first object and Holder its first
    // component, because kField spells out that position.
    return R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Holder")" +
           (fields.empty() ? "" : ", " + fields) + R"(}]}, {"name": "Plain"}]})";
}
// The text is pasted in as it is, so several objects need their own commas, and an empty string
// gives a scene with an empty list. The spacing matters too: what comes before the objects takes
// 26 columns, and in NumberOutOfRangeInScene the number starts 31 characters into the object,
// which gives the column 57 in its message.
std::string Scene(const std::string& objects) { return R"({"name": "S", "objects": [)" + objects + "]}"; }

// The path that the default build.json lists. A case that relies on that default has to write its
// scene here.
const std::string kScene = "scenes/s.json";

// A scene whose one object has children `depth` deep.
std::string DeepScene(int depth) {
    // The text before and after the middle grows in step: each level adds an object and its
    // "children" list to one string and the matching "]}" to the other, so the JSON stays balanced
    // at any depth. The innermost list is left empty.
    std::string open, close;
    // The comma joins two expressions into one statement, so both strings grow on every pass
    // although the loop has no braces.
    for (int i = 0; i < depth; ++i) open += R"({"name": "N", "children": [)", close += "]}";
    // Each level of depth costs two levels of nesting, and the scene object and its "objects" list
    // cost two more. A depth of 5000 therefore nests 10002 deep, far over the limit of 256.
    return R"({"name": "S", "objects": [)" + open + close + "]}";
}
// Where a deep scene crosses the limit: the 257th list or object, the child that the 128th
// "children" list opens.
std::string DeepPath() {
    // The scene is level 1, its "objects" list level 2 and this first object level 3.
    std::string p = "$.objects[0]";
    // Every step goes down two levels, a list and the object in it. After 127 steps the object is
    // at level 3 + 2 * 127 = 257, the first one past the limit of 256. If the limit changes, this
    // count has to change with it.
    for (int i = 0; i < 127; ++i) p += ".children[0]";
    return p;
}
// The start of a message about the Holder that HolderScene makes. It ends in a dot so that a field
// name, or "type", can follow directly. Cases built with Scene use it as well when their problem
// is in the first component of the first object.
const std::string kField = "scenes/s.json:$.objects[0].components[0].";

// The usual set of files for a case about one field: the Holder scene first, then the assets or
// prefabs it refers to. The extra files are taken by value, so the scene is inserted into a copy.
Files HolderFiles(const std::string& fields, Files more = {}) {
    more.insert(more.begin(), {kScene, HolderScene(fields)});
    return more;
}

// Builds the whole table afresh for the instantiation below. To add a case, give it a label of its
// own, the files and the exact messages. A message is the file, a colon, the path to the place
// starting at "$", and the text, so moving an object or a component in a case's JSON changes what
// it must expect.
std::vector<BrokenCase> Cases() {
    // The problem is placed in the file that holds it, not in the scene that led there: a bad
    // value in data/a.json is reported under data/a.json, and once only when two objects use it.
    // AssetsUseEachOther shows why validateAlso exists. A load enters at a.json, goes on to b.json
    // and meets a.json again, so it reports b.json. Validation also starts from b.json and so
    // reports a.json as well.
    return {
        // --- components and fields ---
        {"UnknownComponentType", {{kScene, Scene(R"({"name": "A", "components": [{"type": "Nope"}]})")}},
         {kField + "type: unknown component type \"Nope\""}},
        {"DataAssetTypeAsComponent", {{kScene, Scene(R"({"name": "A", "components": [{"type": "TestSO"}]})")}},
         {kField + "type: unknown component type \"TestSO\""}},
        {"ComponentWithoutType", {{kScene, Scene(R"({"name": "A", "components": [{"_count": 1}]})")}},
         {kField + "type: a component needs its \"type\""}},
        {"UnknownField", HolderFiles(R"("_nope": 1)"), {kField + "_nope: unknown field \"_nope\" of Holder"}},
        {"EnabledNotBool", HolderFiles(R"("enabled": "yes")"), {kField + "enabled: expected true or false, got a string"}},
        {"Bool", HolderFiles(R"("_flag": 1)"), {kField + "_flag: expected true or false, got a number"}},
        {"IntFromFraction", HolderFiles(R"("_count": 2.5)"), {kField + "_count: expected a whole number, got a number"}},
        {"IntTooLarge", HolderFiles(R"("_count": 3000000000)"),
         {kField + "_count: 3000000000 is out of range (from -2147483648 to 2147483647)"}},
        {"IntTooLargeWritten", HolderFiles(R"("_count": 1e30)"), {kField + "_count: 1e+30 is out of range (from -2147483648 to 2147483647)"}},
        {"IntFromString", HolderFiles(R"("_count": "3")"), {kField + "_count: expected a whole number, got a string"}},
        {"Float", HolderFiles(R"("_speed": "fast")"), {kField + "_speed: expected a number, got a string"}},
        {"String", HolderFiles(R"("_label": ["x"])"), {kField + "_label: expected a string, got a list"}},
        {"VectorTooShort", HolderFiles(R"("_offset": [1, 2])"), {kField + "_offset: expected a list of 3 numbers, got a list"}},
        {"VectorElement", HolderFiles(R"("_offset": [1, "up", 3])"), {kField + "_offset[1]: expected a number, got a string"}},
        {"ColourText", HolderFiles(R"("_tint": "#12345")"),
         {kField + "_tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345\""}},
        {"ColourChannel", HolderFiles(R"("_tint": [1, 2, 0])"), {kField + "_tint[1]: colour channels go from 0 to 1"}},
        {"ColourType", HolderFiles(R"("_tint": true)"),
         {kField + "_tint: expected a colour [r, g, b] or [r, g, b, a], got a boolean"}},
        {"EnumName", HolderFiles(R"("_mood": "furious")"),
         {kField + "_mood: unknown value \"furious\" (expected one of calm, angry)"}},
        {"EnumType", HolderFiles(R"("_mood": true)"), {kField + "_mood: expected a whole number or a name, got a boolean"}},
        {"List", HolderFiles(R"("_list": 3)"), {kField + "_list: expected a list, got a number"}},
        {"ListElement", HolderFiles(R"("_list": [1, "two"])"), {kField + "_list[1]: expected a whole number, got a string"}},
        {"RecordField", HolderFiles(R"("_parts": [{"_name": "x", "_weight": 1}])"),
         {kField + "_parts[0]._weight: unknown field \"_weight\""}},
        {"RecordType", HolderFiles(R"("_parts": [5])"), {kField + "_parts[0]: expected an object, got a number"}},
        {"SeveralProblemsAllReported", HolderFiles(R"("_flag": 1, "_count": "x")"),
         {kField + "_count: expected a whole number, got a string", kField + "_flag: expected true or false, got a number"}},

        // --- references ---
        {"DanglingObjectReference", HolderFiles(R"("_target": "Nobody")"), {kField + "_target: no object \"Nobody\" in this file"}},
        {"DanglingChildPath", HolderFiles(R"("_target": "Plain/Kid")"), {kField + "_target: no object \"Plain/Kid\" in this file"}},
        {"ObjectReferenceType", HolderFiles(R"("_target": 5)"),
         {kField + "_target: expected an object path such as \"Car/Body\", got a number"}},
        {"ComponentReferenceToObjectWithout", HolderFiles(R"("_peer": "Plain")"),
         {kField + "_peer: \"Plain\" has no component of the referenced type"}},
        {"ComponentReferenceToPrefabWithout",
         HolderFiles(R"("_peer": {"prefab": "prefabs/plain.json"})", {{"prefabs/plain.json", R"({"name": "Plain"})"}}),
         {kField + "_peer: \"prefabs/plain.json\" has no component of the referenced type"}},

        // --- paths that leave content/ ---
        {"AssetPathUp", HolderFiles(R"("_data": "../secret.json")"), {kField + "_data: \"../secret.json\" leaves the content folder"}},
        {"AssetPathUpInside", HolderFiles(R"("_data": "data/../../secret.json")"),
         {kField + "_data: \"data/../../secret.json\" leaves the content folder"}},
        {"AssetPathAbsolute", HolderFiles(R"("_data": "/etc/passwd")"),
         {kField + "_data: \"/etc/passwd\" is absolute; content paths are relative to the content folder"}},
        {"PrefabPathUp", {{kScene, Scene(R"({"prefab": "../prefabs/x.json"})")}},
         {"scenes/s.json:$.objects[0].prefab: \"../prefabs/x.json\" leaves the content folder"}},
        {"PrefabPathAbsolute", {{kScene, Scene(R"({"prefab": "/etc/passwd"})")}},
         {"scenes/s.json:$.objects[0].prefab: \"/etc/passwd\" is absolute; content paths are relative to the content folder"}},
        {"BuildEntryUp", {{"build.json", R"(["../s.json"])"}}, {"build.json:$[0]: \"../s.json\" leaves the content folder"}},
        {"BuildEntryAbsolute", {{"build.json", R"(["/etc/passwd"])"}},
         {"build.json:$[0]: \"/etc/passwd\" is absolute; content paths are relative to the content folder"}},

        // --- data assets ---
        {"MissingAssetFile", HolderFiles(R"("_data": "data/missing.json")"),
         {kField + "_data: no asset file \"data/missing.json\" in the content folder"}},
        {"AssetUnknownType", HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"type": "NoSuchSO"})"}}),
         {"data/a.json:$.type: unknown data-asset type \"NoSuchSO\""}},
        {"AssetComponentType", HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"type": "Holder"})"}}),
         {"data/a.json:$.type: unknown data-asset type \"Holder\""}},
        {"AssetWithoutType", HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"_value": 1})"}}),
         {"data/a.json:$.type: a data asset needs its \"type\", the name of its data-asset class"}},
        {"AssetFields", HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"type": "TestSO", "_value": "x", "_more": 1})"}}),
         {"data/a.json:$._more: unknown field \"_more\" of TestSO", "data/a.json:$._value: expected a whole number, got a string"}},
        {"BrokenAssetUsedTwice",
         {{kScene, Scene(R"({"name": "A", "components": [{"type": "Holder", "_data": "data/a.json"}]},
                            {"name": "B", "components": [{"type": "Holder", "_data": "data/a.json"}]})")},
          {"data/a.json", R"({"type": "TestSO", "_value": true})"}},
         {"data/a.json:$._value: expected a whole number, got a boolean"}},
        {"AssetOfAnotherType", HolderFiles(R"("_data": "data/o.json")", {{"data/o.json", R"({"type": "OtherSO"})"}}),
         {kField + "_data: \"data/o.json\" is not an asset of the expected type"}},
        {"AssetUsesItself", HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"type": "TestSO", "_next": "data/a.json"})"}}),
         {"data/a.json:$._next: the data asset \"data/a.json\" uses itself"}},
        {"AssetsUseEachOther",
         HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"type": "TestSO", "_next": "data/b.json"})"},
                                                   {"data/b.json", R"({"type": "TestSO", "_next": "data/a.json"})"}}),
         {"data/b.json:$._next: the data asset \"data/a.json\" uses itself"},
         {"data/a.json:$._next: the data asset \"data/b.json\" uses itself"}},

        // --- prefabs ---
        {"MissingPrefabFile", {{kScene, Scene(R"({"prefab": "prefabs/none.json"})")}},
         {"scenes/s.json:$.objects[0].prefab: no prefab file \"prefabs/none.json\" in the content folder"}},
        {"MissingPrefabReference", HolderFiles(R"("_spawn": {"prefab": "prefabs/none.json"})"),
         {kField + "_spawn.prefab: no prefab file \"prefabs/none.json\" in the content folder"}},
        {"PrefabUsesItself",
         {{kScene, Scene(R"({"prefab": "prefabs/loop.json"})")},
          {"prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]})"}},
         {"prefabs/loop.json:$.children[0].prefab: the prefab \"prefabs/loop.json\" uses itself"}},
        {"PrefabRefersToItself",
         {{kScene, Scene(R"({"prefab": "prefabs/loop.json"})")},
          {"prefabs/loop.json",
           R"({"name": "Loop", "components": [{"type": "Holder", "_spawn": {"prefab": "prefabs/loop.json"}}]})"}},
         {"prefabs/loop.json:$.components[0]._spawn.prefab: the prefab \"prefabs/loop.json\" uses itself"}},
        {"PrefabFileBroken",
         {{kScene, Scene(R"({"prefab": "prefabs/car.json"})")},
          {"prefabs/car.json", R"({"name": "Car", "components": [{"type": "Holder", "_count": true}]})"}},
         {"prefabs/car.json:$.components[0]._count: expected a whole number, got a boolean"}},
        {"BrokenPrefabUsedTwice",
         {{kScene, Scene(R"({"prefab": "prefabs/car.json"}, {"prefab": "prefabs/car.json", "name": "Car2"})")},
          {"prefabs/car.json", R"({"name": "Car", "components": [{"type": "Nope"}]})"}},
         {"prefabs/car.json:$.components[0].type: unknown component type \"Nope\""}},
        {"OverrideUnknownObject",
         {{kScene, Scene(R"({"prefab": "prefabs/car.json", "overrides": [{"object": "Wheel", "type": "Holder", "_count": 1}]})")},
          {"prefabs/car.json", R"({"name": "Car", "components": [{"type": "Holder"}]})"}},
         {"scenes/s.json:$.objects[0].overrides[0].object: no object \"Wheel\" in the prefab"}},
        {"OverrideMissingComponent",
         {{kScene, Scene(R"({"prefab": "prefabs/car.json", "overrides": [{"type": "Other"}]})")},
          {"prefabs/car.json", R"({"name": "Car", "components": [{"type": "Holder"}]})"}},
         {"scenes/s.json:$.objects[0].overrides[0].type: no component \"Other\" on that object"}},
        {"OverrideUnknownField",
         {{kScene, Scene(R"({"prefab": "prefabs/car.json", "overrides": [{"type": "Holder", "_nope": 1}]})")},
          {"prefabs/car.json", R"({"name": "Car", "components": [{"type": "Holder"}]})"}},
         {"scenes/s.json:$.objects[0].overrides[0]._nope: unknown field \"_nope\" of Holder"}},

        // --- objects and files ---
        {"SyntaxError", {{kScene, "{\"name\": \"S\",\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n"}},
         {"scenes/s.json:$: not valid JSON at line 3, column 18: syntax error while parsing object key - unexpected '}'; "
          "expected string literal"}},
        {"EmptyFile", {{kScene, ""}},
         {"scenes/s.json:$: not valid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input; "
          "expected '[', '{', or a literal"}},
        {"UnknownObjectKey", {{kScene, Scene(R"({"name": "A", "colour": "red"})")}},
         {"scenes/s.json:$.objects[0].colour: unknown key \"colour\""}},
        {"UnknownSceneKey", {{kScene, R"({"name": "S", "title": "x", "objects": []})"}}, {"scenes/s.json:$.title: unknown key \"title\""}},
        {"MissingName", {{kScene, Scene(R"({"name": "A", "children": [{"components": []}]})")}},
         {"scenes/s.json:$.objects[0].children[0].name: an object needs a name"}},
        {"EmptyName", {{kScene, Scene(R"({"name": ""})")}}, {"scenes/s.json:$.objects[0].name: an object needs a name"}},
        {"BadPosition", {{kScene, Scene(R"({"name": "A", "position": [0, "x", 0]})")}},
         {"scenes/s.json:$.objects[0].position[1]: expected a number, got a string"}},
        {"BadLayer", {{kScene, Scene(R"({"name": "A", "layer": 40})")}},
         {"scenes/s.json:$.objects[0].layer: expected a layer number from 0 to 31"}},
        {"ActiveNotBool", {{kScene, Scene(R"({"name": "A", "active": 0})")}},
         {"scenes/s.json:$.objects[0].active: expected true or false, got a number"}},
        {"SceneNotAnObject", {{kScene, "[]"}}, {"scenes/s.json:$: a scene file is an object {\"objects\": [...]}"}},
        {"SceneWithoutObjects", {{kScene, R"({"name": "S"})"}}, {"scenes/s.json:$.objects: a scene needs its list of objects"}},

        // --- numbers and nesting the reader cannot take ---
        {"NumberOutOfRangeInScene", {{kScene, Scene(R"({"name": "A", "position": [0, 1e999, 0]})")}},
         {"scenes/s.json:$.objects[0].position[1]: the number 1e999 is out of range (line 1, column 57)"}},
        {"NumberOutOfRangeInPrefab",
         {{kScene, Scene(R"({"prefab": "prefabs/car.json"})")}, {"prefabs/car.json", R"({"name": "Car", "scale": [-2e400, 1, 1]})"}},
         {"prefabs/car.json:$.scale[0]: the number -2e400 is out of range (line 1, column 27)"}},
        {"NumberOutOfRangeInDataAsset", HolderFiles(R"("_data": "data/a.json")", {{"data/a.json", R"({"type": "TestSO", "_value": 1e999})"}}),
         {"data/a.json:$._value: the number 1e999 is out of range (line 1, column 30)"}},
        {"NumberOutOfRangeInBuildList", {{"build.json", R"(["scenes/s.json", 1e999])"}},
         {"build.json:$[1]: the number 1e999 is out of range (line 1, column 19)"}},
        {"NestedThousandsDeep", {{kScene, DeepScene(5000)}}, {"scenes/s.json:" + DeepPath() + ": lists and objects nest deeper than 256 levels"}},

        // --- authored sizes ---
        {"MeshSegmentsHuge", {{kScene, Scene(R"({"name": "A", "components": [{"type": "MeshRenderer",
            "_parts": [{"shape": "cylinder"}, {"shape": "sphere", "segments": 100000000}], "_materials": []}]})")}},
         {kField + "_parts[1].segments: expected from 3 to 256 segments, got 100000000"}},
        {"MeshSizeHuge", {{kScene, Scene(R"({"name": "A", "components": [{"type": "MeshRenderer",
            "_parts": [{"shape": "box", "size": [1, 1e9, 1]}, {"shape": "sphere", "radius": -1}]}]})")}},
         {kField + "_parts[0].size: expected sizes from 0 to 10000 metres",
          kField + "_parts[1].radius: expected a radius from 0 to 10000 metres"}},

        // --- the build list ---
        {"BuildMissing", {{kScene, Scene("")}}, {"build.json:$: cannot open the file"}, {}, true},
        {"BuildEmpty", {{"build.json", "[]"}}, {"build.json:$: expected a non-empty list of scene files"}},
        {"BuildNotAList", {{"build.json", R"({"scenes": []})"}}, {"build.json:$: expected a non-empty list of scene files"}},
        {"BuildEntryType", {{"build.json", R"(["scenes/s.json", 3])"}, {kScene, Scene("")}},
         {"build.json:$[1]: expected a scene file path, got a number"}},
        {"BuildEntryMissing", {{"build.json", R"(["scenes/s.json", "scenes/none.json"])"}, {kScene, Scene("")}},
         {"build.json:$[1]: no scene file \"scenes/none.json\" in the content folder"}},
        // The column is that of the last character of the token that does not fit.
        {"BuildSyntax", {{"build.json", "[\"scenes/s.json\"\n\"x\"]"}},
         {"build.json:$: not valid JSON at line 2, column 3: syntax error while parsing array - unexpected string literal; "
          "expected ']'"}},
    };
}

// Needs no state of its own; it ties the parameter type to the suite name that TEST_P and the
// instantiation below must both use.
class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

// Runs one row twice over the same folder, first through the validator, which needs only the path,
// and then through a Runtime that loads the build list and its first scene. Both have to give the
// messages of the row.
TEST_P(BrokenFileTest, ReportsExactlyItsProblems) {
    const BrokenCase& bc = GetParam();
    testsupport::ContentRuntime c;
    // True means that the default list must not be written. BuildMissing starts with it true and
    // has no build.json among its files, so the folder ends up without one.
    bool ownBuild = bc.noBuildList;
    for (const auto& [path, text] : bc.files) {
        if (path == "build.json") ownBuild = true;
        c.Write(path, text);
    }
    // Without a build list every case would stop at build.json and never reach the problem it is
    // about. The one entry is also what makes the scene number 0 in the load below.
    if (!ownBuild) c.Write("build.json", R"(["scenes/s.json"])");
    const std::vector<std::string>& expected = bc.expected;

    // A copy, because the load further down is compared with the shorter list, without what only
    // validation adds.
    std::vector<std::string> validateExpected = expected;
    validateExpected.insert(validateExpected.end(), bc.validateAlso.begin(), bc.validateAlso.end());
    // The validator's list is compared just as it comes, so this also checks that it arrives
    // sorted. In AssetsUseEachOther the message of b.json is put in first and that of a.json
    // second, and the sort swaps them.
    std::sort(validateExpected.begin(), validateExpected.end());
    const LoadErrors validated = SceneLoader::ValidateContent(c.Dir().Path());
    EXPECT_EQ(validated.list, validateExpected) << "from --validate";

    // Loading the first scene reports the same problems.
    RuntimeConfig cfg;
    // The same folder that was just validated, so any difference between the two results comes
    // from the code and not from the content.
    cfg.contentDir = c.Dir().Path();
    Runtime rt(cfg);
    // Both steps report into this one list. When the build list is refused, it holds only the
    // messages about build.json.
    std::vector<std::string> errors;
    // Cases about build.json end here, since no scene is loaded from a list that was refused. If a
    // list with a bad entry were accepted, as in BuildEntryMissing, its sound first scene would
    // load and the check inside would fail.
    if (rt.LoadBuildList(&errors)) {
        EXPECT_FALSE(rt.LoadSceneNow(0, LoadMode::Single, &errors));
        // The runtime is new and has had no scene before, so a null here shows that the failed
        // load did not leave a half-built scene as the active one.
        EXPECT_EQ(rt.ActiveScene(), nullptr);
    }
    // The order in which a load finds its problems is not part of the test.
    // SeveralProblemsAllReported has _flag before _count in its JSON, yet expects _count first, as
    // the sort puts it.
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, expected) << "from a load";
}

// Each row becomes a test of its own with its label at the end of the name, so one case can be run
// alone with a filter. GoogleTest needs these names to be unique and made of letters, digits or
// underscores, which limits what a label may contain.
INSTANTIATE_TEST_SUITE_P(Content, BrokenFileTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

}  // namespace

namespace {

// Symbolic links in the content folder: one that leads outside is refused by name, wherever it
// is on the path (a file or a folder); one that stays inside works; a link that loops is a
// problem of that file in --validate, not an exception that ends it.
TEST(ContentLinks, LinksThatLeaveTheFolderAreRefusedAndLoopsReported) {
    // Stands for the world beyond the content folder. Its two files are well formed, so when a
    // link to one is refused, the reason is where it leads and not what it holds.
    testsupport::TempDir outside;
    outside.Write("prefab.json", R"({"name": "Stolen"})");
    outside.Write("data/a.json", R"({"type": "TestSO", "_value": 1})");
    // The messages name the real target, with every link on the way resolved. The temporary folder
    // may itself be reached through a link, as /tmp is on some systems, and then the plain path
    // would not match. canonical() needs the path to exist, so this comes after the files are
    // written.
    const std::string real = std::filesystem::canonical(outside.Path()).generic_string();
    // An empty list of expected messages means that the scene must load.
    struct Case {
        std::string label, scene;
        std::vector<std::string> expected;
    };
    // Where the problem is reported depends on the link. For a linked file it is the root of that
    // file, prefabs/out.json. For a linked folder it is the field that used the path, and the
    // message names data/far, the part that is the link, rather than the whole path to a.json.
    const Case cases[] = {
        {"FileLinkOut", Scene(R"({"prefab": "prefabs/out.json"})"),
         {"prefabs/out.json:$: \"prefabs/out.json\" is a symbolic link that leads outside the content folder (to " +
          real + "/prefab.json)"}},
        {"FolderLinkOut", HolderScene(R"("_data": "data/far/a.json")"),
         {kField + "_data: \"data/far\" is a symbolic link that leads outside the content folder (to " + real + "/data)"}},
        {"LinkInside", Scene(R"({"prefab": "prefabs/alias.json"})"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for every case, since create_symlink fails where the name is already taken.
        testsupport::ContentRuntime content;
        content.Write("build.json", R"(["scenes/s.json"])");
        content.Write(kScene, c.scene);
        // Has to come before the links: it is the target of alias.json, and writing it makes the
        // prefabs folder that three of the links are put in.
        content.Write("prefabs/real.json", R"({"name": "Real"})");
        const std::filesystem::path dir = content.Dir().Path();
        // Nothing is written into data/ here, so it has to be made by hand before a link can be
        // put in it.
        std::filesystem::create_directories(dir / "data");
        // All four links are made in every case, whichever of them the scene uses. That keeps what
        // validation finds in prefabs/ the same for all three cases.
        std::filesystem::create_symlink(outside.Path() + "/prefab.json", dir / "prefabs/out.json");
        std::filesystem::create_symlink(outside.Path() + "/data", dir / "data/far");
        // A relative target is resolved from the folder the link is in, so this one leads to
        // prefabs/real.json and stays inside.
        std::filesystem::create_symlink("real.json", dir / "prefabs/alias.json");
        // The link names itself, so following it never reaches a file and the system gives up with
        // an error.
        std::filesystem::create_symlink("loop.json", dir / "prefabs/loop.json");

        RuntimeConfig cfg;
        cfg.contentDir = content.Dir().Path();
        Runtime rt(cfg);
        std::vector<std::string> errors;
        // Stops the whole test, later cases included, because without a build list there is no
        // scene 0 to load.
        ASSERT_TRUE(rt.LoadBuildList(&errors));
        // The load must succeed exactly when no message is expected. The looping link is in the
        // folder too but goes unmentioned here, as no scene uses it.
        EXPECT_EQ(rt.LoadSceneNow(0, LoadMode::Single, &errors), c.expected.empty());
        EXPECT_EQ(errors, c.expected);

        // --validate walks prefabs/ too: the link that leads out and the loop are named there.
        std::vector<std::string> validated = c.expected;
        // The last part is the system's own text for a loop of links, so it follows the platform's
        // wording.
        validated.push_back("prefabs/loop.json:$: cannot read the file: Too many levels of symbolic links");
        validated.push_back("prefabs/out.json:$: \"prefabs/out.json\" is a symbolic link that leads outside the content "
                            "folder (to " + real + "/prefab.json)");
        // FileLinkOut already expects the message about out.json, so adding it above makes three
        // entries of which two are equal, and one must go. unique() drops only neighbours that are
        // equal, so the sort has to come first. That leaves two messages for FileLinkOut, three
        // for FolderLinkOut and two for LinkInside. The sorted order is also the one the validator
        // must return.
        std::sort(validated.begin(), validated.end());
        validated.erase(std::unique(validated.begin(), validated.end()), validated.end());
        EXPECT_EQ(SceneLoader::ValidateContent(content.Dir().Path()).list, validated);
    }
}

}  // namespace

namespace {

// A broken asset is read once: a later use gets the first reading's problems without reading
// the file again (here it is mended in between, which the run does not see).
TEST(AssetStoreTest, ABrokenAssetIsReadOnce) {
    testsupport::ContentRuntime c;
    // A colour has to be a list of channels or text such as "#rrggbb", so the name "red" makes the
    // material fail while its JSON is still valid.
    c.Write("materials/m.mat.json", R"({"shader": "Lit", "_Color": "red"})");
    // Used on its own, without a Runtime. It has to be told the content folder before the first
    // load, because asset paths are relative to it.
    AssetStore store;
    store.SetContentDir(c.Dir().Path());
    // Two lists, so that what the second load reports can be told apart from what the first one
    // did.
    LoadErrors first, second;
    // The last argument is the place that uses the asset. It differs between the two loads, yet
    // the lists must be equal, so these messages may not depend on who asked.
    EXPECT_EQ(store.Load("materials/m.mat.json", first, "scenes/s.json:$.a"), nullptr);
    // Without this the comparison at the end could pass with two empty lists and prove nothing.
    ASSERT_FALSE(first.Empty());
    // The file is now valid. A store that read it again would return the material and report no
    // problem, and both checks below would fail.
    c.Write("materials/m.mat.json", R"({"shader": "Lit", "_Color": [1, 0, 0, 1]})");
    EXPECT_EQ(store.Load("materials/m.mat.json", second, "scenes/s.json:$.b"), nullptr);
    EXPECT_EQ(second.list, first.list);
}

}  // namespace
