// Runs the built game headless on its own content with a throwaway data folder and reads the
// trace back, for the tests of whole launches and levels.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/content_runtime.h"

namespace levels_test {

using json = nlohmann::json;
using testsupport::Quoted;  // the level tests write it levels_test::Quoted

struct GameRun {
    int exitCode = -1;
    std::vector<json> lines;  // the trace

    // The first line from `from` on with this key (and value, when given); lines.size() if none.
    size_t Find(const std::string& key, const json& value = nullptr, size_t from = 0) const {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].contains(key) && (value.is_null() || lines[i][key] == value)) return i;
        return lines.size();
    }
    // The line without its frame and time.
    static json Body(json l) {
        l.erase("f");
        l.erase("t");
        return l;
    }
    // Every `load`, `loaded` and `set` line, without frame and time: the launch's shape.
    std::vector<json> Flow() const {
        std::vector<json> out;
        for (const json& l : lines)
            if (l.contains("load") || l.contains("loaded") || l.contains("set")) out.push_back(Body(l));
        return out;
    }
};

// `args` come after --headless --content <content> --data-dir <dir> --trace -; the content is the
// game's own unless another folder is given.
inline GameRun RunGame(const testsupport::TempDir& data, const std::string& args,
                       const std::string& content = TUNERUN_CONTENT_DIR) {
    const std::string cmd = Quoted(TUNERUN_EXE) + " --headless --content " + Quoted(content) +
                            " --data-dir " + Quoted(data.Path() + "/data") + " --trace - " + args + " 2>/dev/null";
    std::string out;
    GameRun r;
    r.exitCode = testsupport::RunCommand(cmd, &out);
    r.lines = testsupport::ParseJsonLines(out);
    return r;
}

}  // namespace levels_test
