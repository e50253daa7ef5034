/*
 * Connects a window or headless driver to a game run: it passes sizes and input in, steps frames,
 * and saves screenshots and an input recording. Start attaches the renderer and sets the sizes
 * before frames are drawn. Pointer positions arrive in drawable coordinates, are shifted into the
 * game area, then go to the recorder, if there is one, and to Input. Frame steps the run, tells
 * the recorder and reads back the screenshots that are due. File failures are reported through the
 * run's OutputFailed.
 */
#include "engine/app/frame_loop.h"

#include <cstdio>

#include "engine/app/game_area.h"
#include "engine/app/game_run.h"
#include "engine/graphics/render_service.h"
#include "engine/render/png_writer.h"

namespace engine {

double FrameClock::Tick(double now) {
    double dt = started_ ? now - last_ : 1.0 / 60.0;
    started_ = true;
    // The real time is kept, not the capped one, so time beyond kMaxFrameDelta is dropped and
    // later frames do not try to catch up.
    last_ = now;
    if (dt > kMaxFrameDelta) dt = kMaxFrameDelta;
    return dt;
}

// Makes the next Tick measure from now, so that a gap before this call does not count as frame
// time.
void FrameClock::Restart(double now) {
    started_ = true;
    last_ = now;
}

FrameLoop::FrameLoop(GameRun& run, ScreenshotFrames screenshots) : run_(run) {
    if (screenshots == ScreenshotFrames::Saved) shots_ = run.Options().screenshots;
    if (!run.Options().recordFile.empty()) {
        recorder_ = std::make_unique<InputRecorder>(run.Options().recordFile, run.Options().seed, run.FrameDelta());
        const GameArea area = FitGameArea(run.Options().width, run.Options().height);
        // The recorder gets the game area's size, not the window's, to match the shifted positions
        // it is given later.
        recorder_->SetScreenSize(area.width, area.height);
        recorder_->SetStartSettings(run.StartSettings());
    }
}

FrameLoop::~FrameLoop() { FinishRecording(); }

// Runs at the end of the run and again from the destructor; the reset makes the second call do
// nothing.
void FrameLoop::FinishRecording() {
    if (!recorder_) return;
    std::string error;
    if (!recorder_->Close(&error)) run_.OutputFailed(error);
    recorder_.reset();
}

Input& FrameLoop::GetInput() { return run_.GetRuntime().GetInput(); }

bool FrameLoop::Start(int width, int height, MouseDrag mouseDrag, std::string* error, const std::string& fontPath) {
    auto& rs = run_.GetRuntime().Get<RenderService>();
    if (!rs.Attach(error, fontPath)) return false;
    Resize(width, height);
    GetInput().SetMouseDragAsTouch(mouseDrag == MouseDrag::AsTouch);
    return true;
}

void FrameLoop::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    // The game sees only its own area; the renderer puts it in its place in the drawable.
    const GameArea area = FitGameArea(width, height);
    // Subtracted from pointer positions: with an origin of x = 200, a touch at 250 reaches the
    // game as 50.
    areaOrigin_ = {float(area.x), float(area.y)};
    Runtime& rt = run_.GetRuntime();
    if (auto* rs = rt.Find<RenderService>()) {
        rs->SetScreenSize(area.width, area.height);
        rs->SetDrawableArea(area.x, area.y, width, height);
    }
    rt.GetInput().SetScreenSize(area.width, area.height);
    if (recorder_) recorder_->SetScreenSize(area.width, area.height);
}

// Draws without stepping the run, so no game time passes.
bool FrameLoop::DrawLaunchFrame() {
    auto* rs = run_.GetRuntime().Find<RenderService>();
    if (!rs || !rs->Attached()) return false;
    rs->DrawFrame();
    return true;
}

void FrameLoop::AfterFirstPicture(int samples) {
    auto* rs = run_.GetRuntime().Find<RenderService>();
    if (!rs || !rs->Attached()) return;
    Renderer& r = *rs->GetRenderer();
    // A shader failure is only logged, and the sample count is still set.
    if (std::string error; !r.PrepareShaders(&error)) run_.GetRuntime().Log("warning", error);
    r.SetSamples(samples);
}

bool FrameLoop::Frame(double delta) {
    // Taken before the step, because a screenshot is matched against the time at which its frame
    // began.
    const double frameTime = run_.Now();
    const long long framesBefore = run_.FramesRun();
    // A headless run draws only the frames it saves: the simulation runs every frame either way,
    // and nothing it does reads the picture back.
    if (run_.Options().headless) {
        bool due = false;
        // The same test as for saving below, made early because drawing must be switched on before
        // the step. The 1e-9 absorbs rounding when many small deltas add up to just under the
        // wanted time.
        for (const auto& s : shots_) due = due || (!s.done && frameTime + 1e-9 >= s.seconds);
        if (auto* rs = run_.GetRuntime().Find<RenderService>()) rs->SetDrawing(due);
    }
    const bool more = run_.Step(delta);
    // A Step that ends the run draws nothing: what the surface holds is an older frame.
    const bool drew = run_.FramesRun() != framesBefore;
    // A fixed frame delta, when the run has one, is recorded in place of the measured one.
    if (recorder_ && drew) recorder_->FrameStepped(run_.FrameDelta() > 0 ? run_.FrameDelta() : delta, run_.Now());
    for (auto& s : shots_) {
        if (s.done || !drew || frameTime + 1e-9 < s.seconds) continue;
        // Marked before writing, so a failed write is reported once and is neither retried nor
        // listed as missed.
        s.done = true;
        // The whole drawable, bars and all: what the window shows.
        const auto pixels = run_.GetRuntime().Get<RenderService>().GetRenderer()->ReadPixels(0, 0, width_, height_);
        std::string err;
        if (!WritePng(s.file, width_, height_, pixels, &err)) run_.OutputFailed(err);
    }
    // Closes the recording as soon as the run ends, without waiting for the destructor.
    if (!more) FinishRecording();
    return more;
}

bool FrameLoop::ScreenshotsPending() const {
    for (const auto& s : shots_)
        if (!s.done) return true;
    return false;
}

void FrameLoop::ReportMissedScreenshots() const {
    char when[96];
    for (const auto& s : shots_) {
        if (s.done) continue;
        std::snprintf(when, sizeof when, ": no frame was drawn at %g s (the run stopped at %g s)", s.seconds, run_.Now());
        run_.OutputFailed(s.file + when);
    }
}

void FrameLoop::Touch(int64_t finger, PointerPhase phase, Vec2 at) {
    at -= areaOrigin_;
    Input& in = GetInput();
    // Keeps the low 31 bits, so the id is never negative. The recorder and Input get the same id.
    const int id = int(finger & 0x7fffffff);
    // Stamped with the run's clock rather than wall time, the clock that FrameStepped is given
    // too.
    if (recorder_) {
        const double t = run_.Now();
        switch (phase) {
            case PointerPhase::Down: recorder_->FingerDown(t, id, at); break;
            case PointerPhase::Move: recorder_->FingerMove(t, id, at); break;
            case PointerPhase::Up: recorder_->FingerUp(t, id, at); break;
            case PointerPhase::Cancel: recorder_->FingerCancel(t, id); break;
        }
    }
    switch (phase) {
        case PointerPhase::Down: in.FeedTouchDown(id, at); break;
        case PointerPhase::Move: in.FeedTouchMove(id, at); break;
        case PointerPhase::Up: in.FeedTouchUp(id, at); break;
        case PointerPhase::Cancel: in.FeedTouchCancel(id); break;
    }
}

void FrameLoop::MouseButton(int button, bool down, Vec2 at) {
    if (button != 0) return;
    at -= areaOrigin_;
    if (recorder_) {
        // The mouse plays as finger 0, as the desktop's drag steering reads it.
        if (down) recorder_->FingerDown(run_.Now(), 0, at);
        else recorder_->FingerUp(run_.Now(), 0, at);
    }
    if (down) {
        GetInput().FeedPointerDown(at);
    } else {
        GetInput().FeedPointerUp(at);
    }
}

void FrameLoop::MouseMove(Vec2 at) {
    at -= areaOrigin_;
    // Uses finger 0, as MouseButton does, so press, move and release form one recorded finger.
    if (recorder_) recorder_->FingerMove(run_.Now(), 0, at);
    GetInput().FeedPointerMove(at);
}

void FrameLoop::KeyChange(Key key, bool down) {
    if (recorder_) recorder_->KeyChange(run_.Now(), key, down);
    GetInput().FeedKey(key, down);
}

}  // namespace engine
