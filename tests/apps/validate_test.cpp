// tunerun --validate: every problem of a content folder on standard output, exit 1; the game's
// own content passes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/temp_content.h"

using testsupport::Quoted;
using testsupport::TempDir;

namespace {

// An empty text gives an empty vector, and the newline that ends the last line adds no entry. A
// blank line in the middle stays as an empty string, so it would show up in an exact comparison.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

}  // namespace

TEST(ValidateTest, BrokenContentListsEveryProblemAndExitsOne) {
    TempDir content;
    content.Write("build.json", R"(["scenes/a.json", "scenes/b.json"])");
    // Two separate problems in one scene: a path that names no object in the file, and an
    // alignment outside the accepted values. Both must be reported, so the first may not end the
    // check of the file.
    content.Write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "Tapper", "components": [{"type": "DemoTapper", "_label": "Tapper/Nope"}]},
        {"name": "Label", "components": [{"type": "TextLabel", "_align": "middle"}]}]})");
    // The prefab entry takes index 0, which is why the misspelt object is reported as
    // $.objects[1]. This entry also refers to prefabs/unused.json, yet that prefab's bad component
    // is expected only once, under the prefab's own path.
    content.Write("scenes/b.json", R"({"name": "B", "objects": [{"prefab": "prefabs/unused.json"}, {"name": "X", "colour": 1}]})");
    content.Write("prefabs/unused.json", R"({"name": "U", "components": [{"type": "Nope"}]})");
    // The text stops after nine characters, so the parser meets the end of input at column 10, the
    // position in the expected message. No scene refers to this file, and it must be reported all
    // the same.
    content.Write("prefabs/other.json", "{\"name\": ");
    content.Write("data/thing.json", R"({"type": "NoSuchSO"})");
    std::string out;
    // The demo's component lives with the tests: the game built with it checks this content.
    const int code = testsupport::RunCommand(Quoted(TUNERUN_FIXTURES_EXE) + " --validate --content " + Quoted(content.Path()), &out);
    EXPECT_EQ(code, 1);
    // The whole list is compared, so a missing, extra or reordered line fails. Files are expected
    // in path order, not in the order written above. Neighbouring literals without a comma between
    // them form one message.
    EXPECT_EQ(Lines(out), (std::vector<std::string>{
                              "data/thing.json:$.type: unknown data-asset type \"NoSuchSO\"",
                              "prefabs/other.json:$: not valid JSON at line 1, column 10: syntax error while parsing value - "
                              "unexpected end of input; expected '[', '{', or a literal",
                              "prefabs/unused.json:$.components[0].type: unknown component type \"Nope\"",
                              "scenes/a.json:$.objects[0].components[0]._label: no object \"Tapper/Nope\" in this file",
                              "scenes/a.json:$.objects[1].components[0]._align: unknown value \"middle\" (expected one of "
                              "left, center, right)",
                              "scenes/b.json:$.objects[1].colour: unknown key \"colour\"",
                          }));
}

TEST(ValidateTest, TheGamesContentPasses) {
    std::string out;
    const int code = testsupport::RunCommand(Quoted(TUNERUN_EXE) + " --validate --content " + Quoted(TUNERUN_CONTENT_DIR), &out);
    EXPECT_EQ(code, 0) << out;
    // Exit code 0 alone is not enough: the run must also say that it found nothing.
    EXPECT_NE(out.find("no problems found"), std::string::npos) << out;
}

// The start-up scene's counts are checked against the build list, where the mistake is made,
// rather than showing up later as a level load that blames build.json.
TEST(ValidateTest, TheStartupScenesCountsMustFitTheBuildList) {
    // scenes is the length of the build list with the start-up scene included, fields is JSON
    // pasted into the component as it stands, and an empty expected means the content must pass.
    struct Case {
        int scenes;
        const char* fields;
        std::vector<std::string> expected;
    };
    const std::string at = "scenes/startup.json:$.objects[0].components[0].";
    // With 7 scenes the valid indices are 0 to 6, so 7 and -1 lie just outside either end. In the
    // last case both numbers agree with the list of 4, but build index 4 exists only from five
    // scenes up.
    const Case cases[] = {
        {7, R"("_totalSceneCount": 7, "_firstLevelSceneIndex": 4)", {}},
        {7, R"("_totalSceneCount": 9, "_firstLevelSceneIndex": 4)",
         {at + "_totalSceneCount: is 9, but build.json lists 7 scenes"}},
        {7, R"("_totalSceneCount": -2147483648, "_firstLevelSceneIndex": 4)",
         {at + "_totalSceneCount: is -2147483648, but build.json lists 7 scenes"}},
        {7, R"("_totalSceneCount": 7, "_firstLevelSceneIndex": 7)",
         {at + "_firstLevelSceneIndex: is 7, which is no build index (build.json lists 7 scenes, from 0 to 6)"}},
        {7, R"("_totalSceneCount": 7, "_firstLevelSceneIndex": -1)",
         {at + "_firstLevelSceneIndex: is -1, which is no build index (build.json lists 7 scenes, from 0 to 6)"}},
        {4, R"("_totalSceneCount": 4, "_firstLevelSceneIndex": 3)",
         {at + "_totalSceneCount: build.json lists 4 scenes, too few to hold a level (the first level scene is "
               "build index 4)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new folder for each case keeps the scene files of a 7-scene case out of the 4-scene
        // one.
        TempDir content;
        std::string build = "[\"scenes/startup.json\"";
        // Counting starts at 1 because startup.json already holds build index 0: for 7 scenes this
        // adds s1 to s6.
        for (int i = 1; i < c.scenes; ++i) {
            const std::string rel = "scenes/s" + std::to_string(i) + ".json";
            content.Write(rel, R"({"name": "S", "objects": []})");
            build += ", \"" + rel + "\"";
        }
        content.Write("build.json", build + "]");
        content.Write("scenes/startup.json", std::string(R"({"name": "Startup", "objects": [)") +
                                                 R"({"name": "Initializer", "components": [{"type": "Initializer", )" +
                                                 c.fields + "}]}]}");
        std::string out;
        const int code =
            testsupport::RunCommand(Quoted(TUNERUN_EXE) + " --validate --content " + Quoted(content.Path()), &out);
        // A passing run is judged by its exit code alone, since its output need not be empty.
        if (c.expected.empty()) {
            EXPECT_EQ(code, 0) << out;
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(Lines(out), c.expected);
        }
    }
}
