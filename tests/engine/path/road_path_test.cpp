// The road as authored: a road longer than a level could be, points out of reach and marks too
// fine or too long are errors at their place in the level file, at load and in --validate.
#include "engine/path/road_path.h"

#include <gtest/gtest.h>

#include "engine/runtime/scene_loader.h"
#include "support/content_runtime.h"

namespace {

std::string RoadScene(const std::string& fields) {
    return R"({"name": "S", "objects": [{"name": "Road", "components": [{"type": "RoadPath", )" + fields + "}]}]}";
}

TEST(RoadPathBounds, AnAuthoredRoadOutOfBoundsIsAnErrorAtItsPlace) {
    const std::string at = "scenes/s.json:$.objects[0].components[0].";
    struct Case {
        std::string fields, error;
    };
    const Case cases[] = {
        {R"("_points": [[0, 0, 0], [0, 0, 20000]])", at + "_points: the road is 20000 metres long; a road may be at most 10000"},
        {R"("_points": [[0, 0, 0], [0, 0, 100], [0, 0, 3e38]])",
         at + "_points[2]: expected a point within 100000 metres of the road's object on each axis"},
        {R"("_segments": [{"p0": [0, 0, 0], "c0": [0, 0, 1], "c1": [0, 0, 2], "p1": [0, 0, 3]},
                          {"p0": [0, 0, 3], "c0": [0, 0, 4000], "c1": [0, 0, 8000], "p1": [0, 0, 12003]}])",
         at + "_segments: the road is 12003 metres long; a road may be at most 10000"},
        {R"("_segments": [{"p0": [0, 0, 0], "c0": [0, 0, 1], "c1": [0, 1e6, 2], "p1": [0, 0, 3]}])",
         at + "_segments[0].c1: expected a point within 100000 metres of the road's object on each axis"},
        {R"("_points": [[0, 0, 0], [0, 0, 50]], "_style": {"laneMarkLength": 1e-7})",
         at + "_style.laneMarkLength: expected 0 (none) or 0.1 to 1000 metres"},
        {R"("_points": [[0, 0, 0], [0, 0, 50]], "_style": {"laneMarkGap": 5000})",
         at + "_style.laneMarkGap: expected 0 (none) or 0.1 to 1000 metres"},
        {R"("_points": [[0, 0, 0], [0, 0, 50]], "_style": {"width": 0})", at + "_style.width: expected 0.5 to 100 metres"},
        {R"("_points": [[0, 0, 0], [0, 0, 50]], "_style": {"kerbWidth": -1})",
         at + "_style.kerbWidth: expected 0 (none) or 0.05 to 10 metres"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        testsupport::ContentRuntime content;
        content.Write("scenes/s.json", RoadScene(c.fields));
        content.Start({"scenes/s.json"});
        EXPECT_EQ(content.Load(0), std::vector<std::string>{c.error});
        // --validate never builds the road, and finds the same.
        EXPECT_EQ(engine::SceneLoader::ValidateContent(content.Dir().Path()).list, std::vector<std::string>{c.error});
    }
    // A road at the bounds loads.
    testsupport::ContentRuntime content;
    content.Write("scenes/s.json", RoadScene(R"("_points": [[0, 0, -5000], [0, 0, 5000]], "_style": {"laneMarkGap": 0})"));
    content.Start({"scenes/s.json"});
    EXPECT_EQ(content.Load(0), std::vector<std::string>{});
}

}  // namespace
