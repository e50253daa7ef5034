// events_probe: who subscribes to each game event when the levels really run, for the events
// map (scripts/events-map writes docs/events.md from it and from the sources).
//
//   events_probe --content DIR [--level N] [--seconds S] > orders.json
//
// Plays every level of the build (or only build index N) headless with the built-in player, as
// a returning player who starts at that level, until the level is left for the next one (or S
// seconds, default 90). After every frame it walks the live events (engine/event/live_events.h)
// and notes each new subscription under the registered type of the component that made it:
// subscribing appends, so the notes come out in subscription order. A subscription made in a
// frame that loaded no scene is "later": its component's object was switched on during play (a
// part's first showing). It also notes which events the level raised (from its trace) and every
// event alive, those without a subscriber too. Writes JSON:
//
//   {"levels": [{"buildIndex": 4, "scene": "scenes/level_01.json", "left": true,
//                "events": [{"name": "GameManager.OnLevelStart", "instance": true, "raised": true,
//                            "subscribers": [{"type": "PathFollowController", "object": "PlayerCar",
//                                             "frame": 0, "later": false}, ...]},
//                           ...]}, ...]}
//
// Events are listed by name within a level; subscribers in the order they subscribed.
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/game_run.h"
#include "engine/data/type_info.h"
#include "engine/event/live_events.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/helpers/scene_index.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Subscriber {
    std::string type;
    std::string object;
    long long frame = 0;  // of the level's frames, counted from its first
    bool later = false;   // made in a frame that loaded no scene: its object was switched on later
};

// What a subscription's object is: the registered type of the component at that address.
class ComponentNames {
public:
    explicit ComponentNames(engine::Runtime& rt) {
        for (const auto& o : rt.AllObjects()) {
            for (const auto& c : o->Components()) {
                const Subscriber s{TypeName(*c), ObjectName(*o)};
                // A handler's object is the component as its own class sees it: the same address
                // as the Component part for the game's single-base components, and the concrete
                // type's address for any other.
                byAddress_[c.get()] = s;
                byAddress_[dynamic_cast<const void*>(c.get())] = s;
                if (c->Type() && c->Type()->componentAddress) byAddress_[c->Type()->componentAddress(c.get())] = s;
            }
        }
    }
    Subscriber Of(const void* obj) const {
        if (!obj) return {"(a free function)", ""};
        const auto it = byAddress_.find(obj);
        return it == byAddress_.end() ? Subscriber{"(not a component)", ""} : it->second;
    }

private:
    static std::string TypeName(const engine::Component& c) {
        if (c.Type()) return c.Type()->name;
        // A component made in code and never registered: its C++ name.
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
        std::string out = status == 0 && name ? name : typeid(c).name();
        std::free(name);
        return out;
    }
    // The object's path below its scene's root object, so that it reads the same in every level.
    static std::string ObjectName(const engine::GameObject& o) {
        std::string path = o.Path();
        const size_t slash = path.find('/');
        return slash == std::string::npos || !o.ParentObject() ? o.Name() : path.substr(slash + 1);
    }
    std::unordered_map<const void*, Subscriber> byAddress_;
};

struct EventRecord {
    bool instance = true;
    bool raised = false;
    std::vector<Subscriber> subscribers;
};

// Events alive before any level runs are the class-wide ones.
std::set<std::string> ClassWideEvents() {
    std::set<std::string> names;
    for (const engine::EventBase* e = engine::EventBase::FirstLive(); e; e = e->NextLive()) names.insert(e->Name());
    return names;
}

std::set<std::string> RaisedInTrace(const std::string& file) {
    std::set<std::string> raised;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("ev") && j["ev"].is_string()) raised.insert(j["ev"].get<std::string>());
    }
    return raised;
}

bool ProbeLevel(const std::string& content, int level, double seconds, const std::set<std::string>& classWide,
                json* out, std::string* error) {
    const fs::path work = fs::temp_directory_path() / ("tunerun-events-probe-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "data");
    const std::string traceFile = (work / "trace.jsonl").string();

    engine::RunOptions options;
    options.headless = true;
    options.contentDir = content;
    options.dataDir = (work / "data").string();
    options.level = level;
    options.autoplay = true;
    options.seconds = seconds;
    options.traceFile = traceFile;

    std::map<std::string, EventRecord> events;
    bool left = false;
    {
        engine::GameRun run(options);
        int code = 0;
        if (!run.Setup(error, &code)) return false;
        engine::Runtime& rt = run.GetRuntime();
        // The subscriptions each live event had after the last frame: a subscription is new when
        // its object is there more often than it was (an object may subscribe twice).
        std::map<const engine::EventBase*, std::multiset<const void*>> before;
        bool reached = false;
        long long firstFrame = -1;
        auto scenes = [&rt] {
            std::vector<std::pair<const engine::Scene*, int>> list;
            for (const auto& sc : rt.LoadedScenes()) list.emplace_back(sc.get(), sc->BuildIndex());
            return list;
        };
        std::vector<std::pair<const engine::Scene*, int>> scenesBefore = scenes();
        while (run.Step(run.FrameDelta())) {
            const std::vector<std::pair<const engine::Scene*, int>> scenesNow = scenes();
            const bool loadedAScene = scenesNow != scenesBefore;
            scenesBefore = scenesNow;
            const int active = rt.ActiveSceneBuildIndex();
            if (active == level && !reached) {
                reached = true;
                firstFrame = run.FramesRun() - 1;
            }
            // The frame that opened the next level ran that level's first hooks: it is not this
            // level's. (A reload of the level itself would read as the same level going on; the
            // built-in player never fails one.)
            if (reached && active != level) {
                left = true;
                break;
            }
            std::map<const engine::EventBase*, std::multiset<const void*>> now;
            std::unique_ptr<ComponentNames> names;  // made only in a frame that subscribed something
            for (const engine::EventBase* e = engine::EventBase::FirstLive(); e; e = e->NextLive()) {
                EventRecord& rec = events[e->Name()];
                std::multiset<const void*>& seen = now[e];
                const std::multiset<const void*>& had = before[e];
                for (const void* obj : e->SubscriberObjects()) {
                    seen.insert(obj);
                    if (seen.count(obj) <= had.count(obj)) continue;
                    if (!names) names = std::make_unique<ComponentNames>(rt);
                    rec.subscribers.push_back(names->Of(obj));
                    rec.subscribers.back().frame = reached ? run.FramesRun() - 1 - firstFrame : -1;
                    rec.subscribers.back().later = !loadedAScene;
                }
            }
            before = std::move(now);
        }
        const int exitCode = run.Finish(run.ExitCode());
        if (exitCode != 0) {
            *error = "level " + std::to_string(level) + " stopped with exit status " + std::to_string(exitCode);
            return false;
        }
    }
    for (const std::string& name : RaisedInTrace(traceFile)) events[name].raised = true;
    for (auto& [name, rec] : events) rec.instance = !classWide.count(name);
    fs::remove_all(work);

    json list = json::array();
    for (const auto& [name, rec] : events) {
        json subs = json::array();
        for (const Subscriber& s : rec.subscribers)
            subs.push_back({{"type", s.type}, {"object", s.object}, {"frame", s.frame}, {"later", s.later}});
        list.push_back({{"name", name}, {"instance", rec.instance}, {"raised", rec.raised}, {"subscribers", subs}});
    }
    *out = {{"buildIndex", level}, {"left", left}, {"events", list}};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string content;
    double seconds = 90;
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--level" && i + 1 < argc) {
            only = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "events_probe: unknown argument '%s'\n"
                         "usage: events_probe --content DIR [--level N] [--seconds S]\n",
                         a.c_str());
            return 2;
        }
    }
    if (content.empty()) {
        std::fprintf(stderr, "events_probe: name the content folder (--content DIR)\n");
        return 2;
    }
    std::ifstream buildFile(fs::path(content) / "build.json");
    const json build = json::parse(buildFile, nullptr, false);
    if (!build.is_array()) {
        std::fprintf(stderr, "events_probe: %s/build.json: not a build list\n", content.c_str());
        return 1;
    }

    const std::set<std::string> classWide = ClassWideEvents();
    json levels = json::array();
    for (int level = int(game::helpers::SceneIndex::GAME); level < int(build.size()); ++level) {
        if (only >= 0 && level != only) continue;
        json out;
        std::string error;
        if (!ProbeLevel(content, level, seconds, classWide, &out, &error)) {
            std::fprintf(stderr, "events_probe: %s\n", error.c_str());
            return 1;
        }
        out["scene"] = build[size_t(level)];
        levels.push_back(out);
    }
    std::printf("%s\n", json{{"levels", levels}}.dump(1).c_str());
    return 0;
}
