// A runtime over a throwaway content folder, for tests of loading: write the files, list the
// scenes of the build, start the runtime; the trace goes to memory and is read back as JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "engine/trace/trace.h"
#include "support/temp_content.h"

namespace testsupport {

class ContentRuntime {
public:
    ContentRuntime();
    ~ContentRuntime();

    const TempDir& Dir() const { return dir_; }
    void Write(const std::string& rel, const std::string& text) const { dir_.Write(rel, text); }
    // Writes build.json with `scenes` (in build-index order) and starts a runtime that reads it.
    // Fails the test when the build list does not load.
    engine::Runtime& Start(const std::vector<std::string>& scenes);
    engine::Runtime& Rt() { return *rt_; }

    // LoadSceneNow; returns its errors (empty when the load worked).
    std::vector<std::string> Load(int buildIndex, engine::LoadMode mode = engine::LoadMode::Single);
    void Frame() { rt_->Frame(1.0f / 60); }

    // The trace so far, one parsed JSON object per line.
    std::vector<nlohmann::json> TraceLines() const;

private:
    TempDir dir_;
    engine::TraceSink trace_;
    std::unique_ptr<engine::Runtime> rt_;
};

// Parses JSON Lines; a line that is not JSON fails the test and is returned as null.
std::vector<nlohmann::json> ParseJsonLines(const std::string& text);

// The trace lines of one kind (those that carry `key`) without their frame `f` and time `t`, as a
// JSON array to compare with the lines a test expects.
nlohmann::json LinesOf(const std::vector<nlohmann::json>& lines, const std::string& key);

}  // namespace testsupport
