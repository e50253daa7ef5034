#include "engine/app/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "engine/app/game_area.h"
#include "engine/app/hot_reload.h"
#include "engine/app/input_recorder.h"
#include "engine/app/save_notice.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/graphics/camera.h"
#include "engine/particles/particle_system.h"
#include "engine/graphics/render_service.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::function<std::function<void(Runtime&, double)>()>& AutoplayFactory() {
    static std::function<std::function<void(Runtime&, double)>()> f;
    return f;
}

// The game's keys for --level (SetReturningPlayerKeys); empty until the game names them.
struct ReturningPlayerKeys {
    std::string firstLaunchDone, levelToPlay;
};
ReturningPlayerKeys& ReturningPlayer() {
    static ReturningPlayerKeys keys;
    return keys;
}

std::string OneLineEach(const std::vector<std::string>& errors) {
    std::string out;
    for (const auto& e : errors) out += (out.empty() ? "" : "\n") + e;
    return out;
}
}  // namespace

void GameRun::SetReturningPlayerKeys(std::string firstLaunchDoneKey, std::string levelToPlayKey) {
    ReturningPlayer() = {std::move(firstLaunchDoneKey), std::move(levelToPlayKey)};
}

void GameRun::SetAutoplayFactory(std::function<std::function<void(Runtime&, double)>()> f) {
    AutoplayFactory() = std::move(f);
}

GameRun::GameRun(RunOptions options) : options_(std::move(options)) {}

GameRun::~GameRun() { EndScenesAndTrace(); }

bool GameRun::EndScenesAndTrace(std::string* traceError) {
    // The scenes go first: the hooks of their last objects may still write to the trace.
    runtime_.reset();
    if (TraceSink::Current() == &trace_) TraceSink::SetCurrent(nullptr);
    return trace_.Close(traceError);
}

std::string GameRun::DefaultContentDir() {
    if (const char* env = std::getenv("TUNERUN_CONTENT")) return env;
    // Next to the executable's source tree when run from a build folder; the web build packs
    // content at /content.
    std::error_code ec;
    if (fs::is_regular_file("content/build.json", ec)) return "content";
    return std::string(TUNERUN_SOURCE_DIR) + "/content";
}

std::string GameRun::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tunerun";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tunerun";
    return ".tunerun";
}

double GameRun::FrameDelta() const {
    if (options_.dt) return *options_.dt;
    return options_.headless ? 1.0 / 60.0 : 0.0;
}

bool GameRun::Setup(std::string* error, int* exitCode) {
    if (options_.contentDir.empty()) options_.contentDir = DefaultContentDir();
    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();

    if (!options_.traceFile.empty()) {
        if (!trace_.Open(options_.traceFile, error)) {
            *exitCode = 2;
            return false;
        }
        tracing_ = true;
    }
    if (tracing_ || !options_.until.empty()) {
        trace_.SetUntil(options_.until);
        TraceSink::SetCurrent(&trace_);
    }

    if (!options_.inputFile.empty()) {
        if (!script_.Load(options_.inputFile, error)) {
            *exitCode = 2;
            return false;
        }
        hasScript_ = true;
        // A recorded script replays the run it came from: its seed, its screen, its frames.
        const InputScript::RecordedRun& rec = script_.Recorded();
        if (rec.seed) options_.seed = *rec.seed;
        if (rec.size) std::tie(options_.width, options_.height) = *rec.size;
        if (rec.dt) options_.dt = *rec.dt;
    }
    if (!options_.recordFile.empty() && !InputRecorder::CheckWritable(options_.recordFile, options_.inputFile, error)) {
        *exitCode = 2;
        return false;
    }

    RuntimeConfig cfg;
    cfg.contentDir = options_.contentDir;
    cfg.seed = options_.seed;
    cfg.rendering = !options_.headless || !options_.screenshots.empty();
    runtime_ = std::make_unique<Runtime>(cfg);
    // A run without drawing still lays out for --size, in the area the game would be drawn in
    // (the platform sets the drawable's size when there is one).
    const GameArea area = FitGameArea(options_.width, options_.height);
    runtime_->GetInput().SetScreenSize(area.width, area.height);
    if (auto* rs = runtime_->Find<RenderService>()) rs->SetScreenSize(area.width, area.height);

    std::vector<std::string> errors;
    if (!runtime_->LoadBuildList(&errors)) {
        *error = OneLineEach(errors);
        *exitCode = 1;
        return false;
    }

    if (const auto& recorded = script_.Recorded().settings) {
        // The replay of a recording starts from the store its run began with, kept in memory: the
        // progress saved in the data folder is left as it is.
        for (const auto& [key, value] : *recorded) runtime_->Settings().SetInt(key, value);
    } else {
        // A store that cannot be used works in memory; either way the run goes on.
        std::string warning;
        runtime_->Settings().Open(options_.dataDir, &warning);
        if (!warning.empty()) runtime_->Log("warning", warning);
    }
    // From here on a failed save is shown to the player, the launch's own writes included.
    saveNotice_ = std::make_unique<SaveNotice>(*runtime_);

    // --level N plays as a returning player would, through the keys the game named.
    const ReturningPlayerKeys& keys = ReturningPlayer();
    if (options_.level && !keys.levelToPlay.empty()) {
        runtime_->Settings().SetInt(keys.firstLaunchDone, 1);
        runtime_->Settings().SetInt(keys.levelToPlay, *options_.level);
    }
    if (options_.autoplay && AutoplayFactory()) autoplay_ = AutoplayFactory()();

    startSettings_ = runtime_->Settings().Values();
    // The start-up scene: build index 0, loaded before the first frame.
    if (TraceSink* t = TraceSink::Current()) t->Load(0, false);
    if (!runtime_->LoadSceneNow(0, LoadMode::Single, &errors)) {
        *error = OneLineEach(errors);
        *exitCode = 1;
        return false;
    }
    if (options_.hotReload) {
        hotReload_ = std::make_unique<HotReload>(*runtime_);
        runtime_->SetLoadFailureHandler([this](const std::vector<std::string>& e) { hotReload_->LoadFailed(e); });
    }
    // The start-up scene has read the stored level by now; a game that found no level at that
    // index stored the one it plays instead, and the player should hear of it.
    if (options_.level && !keys.levelToPlay.empty()) {
        const int playing = runtime_->Settings().GetInt(keys.levelToPlay, *options_.level);
        if (playing != *options_.level)
            Warn("--level " + std::to_string(*options_.level) + " is no level of this build; build index " +
                 std::to_string(playing) + " is played instead");
    }
    watchSeen_.assign(options_.watch.size(), false);
    return true;
}

void GameRun::Warn(const std::string& message) const { std::fprintf(stderr, "tunerun: warning: %s\n", message.c_str()); }

int GameRun::Finish(int exitCode) {
    // A name misspelt on the command line would otherwise give a run that looks right.
    if (!options_.until.empty() && !trace_.UntilHit())
        Warn("--until " + options_.until + ": no event of that name was raised in this run");
    for (size_t i = 0; tracing_ && i < watchSeen_.size(); ++i)
        if (!watchSeen_[i]) Warn("--watch " + options_.watch[i] + ": no object of that name or path was found in this run");
    const bool unsaved = runtime_ && runtime_->Settings().LastSaveFailed();
    saveNotice_.reset();
    std::string traceError;
    if (!EndScenesAndTrace(&traceError)) OutputFailed(traceError);
    if (outputFailed_ && exitCode == 0) exitCode = 1;
    if (unsaved && exitCode == 0) {
        std::fprintf(stderr, "tunerun: the progress could not be saved: the last save of the settings failed "
                             "(the error above says why)\n");
        exitCode = kExitProgressNotSaved;
    }
    exitCode_ = exitCode;
    return exitCode;
}

void GameRun::OutputFailed(const std::string& message) {
    std::fprintf(stderr, "tunerun: %s\n", message.c_str());
    outputFailed_ = true;
}

void GameRun::WriteWatchLines() {
    if (!tracing_) return;
    for (size_t i = 0; i < options_.watch.size(); ++i) {
        GameObject* o = runtime_->FindObject(options_.watch[i]);
        if (!o) continue;
        watchSeen_[i] = true;
        const Transform& t = o->transform();
        // Cameras, the camera brain and particle systems add what they show to the line.
        TraceSink::WatchExtras extras;
        if (const auto* v = o->GetComponent<VirtualCamera>()) {
            extras.camera = extras.isVirtual = true;
            extras.fov = v->FieldOfView();
            extras.follow = v->FollowOffset();
            extras.priority = v->Priority();
        } else if (const auto* c = o->GetComponent<Camera>()) {
            extras.camera = true;
            extras.fov = c->FieldOfView();
        }
        std::string live;
        if (const auto* brain = o->GetComponent<CameraBrain>(); brain && brain->LiveCamera()) {
            live = brain->LiveCamera()->gameObject().Path();
            extras.live = &live;
        }
        if (const auto* ps = o->GetComponent<ParticleSystem>()) {
            extras.particles = true;
            extras.emitting = ps->IsEmitting();
            extras.particleCount = ps->ParticleCount();
        }
        trace_.Watch(o->Path(), t.Position(), t.LocalPosition(), t.LocalEulerAngles(), t.LocalScale(),
                     o->ActiveInHierarchy(), &extras);
    }
}

bool GameRun::Step(double realDelta) {
    const double fixed = FrameDelta();
    double dt = fixed > 0 ? fixed : realDelta;
    // A recorded run's frames play with their recorded deltas, their times added up as they were.
    const std::vector<double>& recorded = script_.Recorded().frames;
    if (size_t(frame_) < recorded.size()) dt = recorded[size_t(frame_)];
    const bool exactTimes = fixed > 0 && recorded.empty();
    if (options_.frames && frame_ >= *options_.frames) return false;
    if (options_.seconds && now_ >= *options_.seconds - 1e-9) return false;

    if (hotReload_) hotReload_->Poll(now_);
    if (hasScript_) script_.Apply(now_, runtime_->GetInput());
    if (autoplay_) autoplay_(*runtime_, now_);
    runtime_->Frame(float(dt), exactTimes ? now_ : -1);
    if (saveNotice_) saveNotice_->Update(now_ + dt);
    WriteWatchLines();
    ++frame_;
    // The start of the next frame: the window's screenshots are matched against it before the
    // frame runs. A fixed delta gives frame f the time f * dt exactly, with no drift from adding.
    now_ = exactTimes ? double(frame_) * fixed : now_ + dt;

    if (!runtime_->FatalErrors().empty()) {
        exitCode_ = 1;
        return false;
    }
    if (!options_.until.empty() && trace_.UntilHit()) return false;
    // The game quit (Escape twice): the frame that asked is the last one, on every platform.
    if (runtime_->QuitRequested()) return false;
    return true;
}

}  // namespace engine
