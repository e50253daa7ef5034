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
    content.Write("scenes/a.json", R"({"name": "A", "objects": [
        {"name": "Tapper", "components": [{"type": "DemoTapper", "_label": "Tapper/Nope"}]},
        {"name": "Label", "components": [{"type": "TextLabel", "_align": "middle"}]}]})");
    content.Write("scenes/b.json", R"({"name": "B", "objects": [{"prefab": "prefabs/unused.json"}, {"name": "X", "colour": 1}]})");
    content.Write("prefabs/unused.json", R"({"name": "U", "components": [{"type": "Nope"}]})");
    content.Write("prefabs/other.json", "{\"name\": ");
    content.Write("data/thing.json", R"({"type": "NoSuchSO"})");
    std::string out;
    const int code = testsupport::RunCommand(Quoted(TUNERUN_EXE) + " --validate --content " + Quoted(content.Path()), &out);
    EXPECT_EQ(code, 1);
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
    EXPECT_NE(out.find("no problems found"), std::string::npos) << out;
}
