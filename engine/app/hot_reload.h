// --hot-reload: a designer saves a scene, prefab or material file and the running level starts
// again from the files as they are now, in the same process, with the same settings store.
// A save that does not load leaves the level running as it was; its `file:json-path: message`
// errors go to the log and onto the screen, in a banner below the top buttons that names the
// object beside each JSON path (error_banner.h), until a save loads again.
//
// The JSON files the game has used or looked for (the build list, its scenes, every prefab and
// asset asked for, also those missing or broken: Runtime::ContentFilesInUse) are looked at a few
// times a second (their modification times and sizes), from the frame loop: the cost is that of
// the level's own few hundred files however many others the folder holds, and the same on every
// platform. A file the game has not asked for yet cannot matter to what runs.
//
// A level that stops loading after its check passed (an editor saving in place, in two writes)
// or a next level that does not load shows its errors here too, and the level goes on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class Runtime;
class TextLabel;

class HotReload {
public:
    // Unscaled seconds between two looks at the files.
    static constexpr double kPollSeconds = 0.2;

    explicit HotReload(Runtime& runtime);
    // Before a frame at unscaled time `now`: when a look is due and a file changed since the
    // last one, reloads (or reports why it cannot).
    void Poll(double now);
    // A scene load failed as the game ran (Runtime::SetLoadFailureHandler): the errors go on the
    // screen, and the running level stays.
    void LoadFailed(const std::vector<std::string>& errors);

private:
    struct Stamp {
        int64_t modified = 0;  // nanoseconds; -1 when there is no such file
        uintmax_t size = 0;
        bool operator==(const Stamp& o) const { return modified == o.modified && size == o.size; }
        bool operator!=(const Stamp& o) const { return !(*this == o); }
    };
    std::map<std::string, Stamp> Scan() const;
    void ShowErrors(const std::vector<std::string>& errors);
    void HideErrors();

    Runtime& runtime_;
    std::map<std::string, Stamp> stamps_;
    double nextPoll_ = 0;
    Ref<TextLabel> label_;
};

}  // namespace engine
