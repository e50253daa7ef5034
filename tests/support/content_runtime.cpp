// See content_runtime.h.
#include "support/content_runtime.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testsupport {

// The sink is made current before any runtime exists, so what a runtime writes while starting is
// caught too.
ContentRuntime::ContentRuntime() {
    trace_.OpenInMemory();
    engine::TraceSink::SetCurrent(&trace_);
}

ContentRuntime::~ContentRuntime() {
    // Objects' last hooks may still write to the trace.
    rt_.reset();
    // Cleared only if it is still ours, so a sink that someone else has since made current stays
    // in place.
    if (engine::TraceSink::Current() == &trace_) engine::TraceSink::SetCurrent(nullptr);
}

engine::Runtime& ContentRuntime::Start(const std::vector<std::string>& scenes) {
    nlohmann::json list = scenes;
    // Must be written before LoadBuildList below, which reads it from the content folder.
    dir_.Write("build.json", list.dump());
    engine::RuntimeConfig cfg;
    cfg.contentDir = dir_.Path();
    rt_ = std::make_unique<engine::Runtime>(cfg);
    std::vector<std::string> errors;
    EXPECT_TRUE(rt_->LoadBuildList(&errors)) << ::testing::PrintToString(errors);
    return *rt_;
}

std::vector<std::string> ContentRuntime::Load(int buildIndex, engine::LoadMode mode) {
    std::vector<std::string> errors;
    // Needs an earlier Start; until then `rt_` is null.
    const bool ok = rt_->LoadSceneNow(buildIndex, mode, &errors);
    EXPECT_EQ(ok, errors.empty()) << "a load reports failure exactly when it has errors";
    return errors;
}

std::vector<nlohmann::json> ContentRuntime::TraceLines() const { return ParseJsonLines(trace_.Memory()); }

std::vector<nlohmann::json> ParseJsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions off, bad input gives a discarded value. It is stored as null, so the
        // result keeps one entry per line and indexes still match.
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not a JSON line: " << line;
        out.push_back(j.is_discarded() ? nlohmann::json() : j);
    }
    return out;
}

nlohmann::json LinesOf(const std::vector<nlohmann::json>& lines, const std::string& key) {
    nlohmann::json out = nlohmann::json::array();
    // Iterates over copies, since the erasing below must not touch the caller's lines. Null
    // entries hold no key and drop out.
    for (nlohmann::json l : lines) {
        if (!l.contains(key)) continue;
        l.erase("f");
        l.erase("t");
        out.push_back(std::move(l));
    }
    return out;
}

}  // namespace testsupport
