// One frame loop for every platform. The desktop window, the browser's frame callback and the
// headless run all step the game through a FrameLoop, so they clamp the frame time, resize, take
// input and take screenshots alike; a backend only says when a frame is due, what its events are
// (already in the engine's own types: pixels from the bottom-left, engine::Key) and how to show
// the picture. Nothing here knows SDL or emscripten: each backend in engine/platform calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/input_recorder.h"
#include "engine/app/run_options.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/render/font.h"

namespace engine {

class GameRun;

// A frame that took longer (a breakpoint, a drag of the window, a tab back from the background)
// counts as this long: one slow frame instead of a jump.
inline constexpr double kMaxFrameDelta = 0.1;

// Wall-clock frame times for the backends that run in real time.
class FrameClock {
public:
    // Seconds since the last tick (or the last Restart), at most kMaxFrameDelta; the very first
    // tick, with nothing to measure from, is one frame at 60 per second.
    double Tick(double nowSeconds);
    // The time since the last tick does not count (the game was away): measure from `nowSeconds`.
    void Restart(double nowSeconds);

private:
    double last_ = 0;
    bool started_ = false;
};

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

// Whether a loop saves the --screenshot frames: the backends that draw to a surface they can read
// back do (a window, an offscreen surface); the browser's canvas does not.
enum class ScreenshotFrames : uint8_t { Saved, NotSaved };
// Whether a mouse drag also plays as a touch of finger 0 (a window or a page, where the mouse
// stands in for a finger), or only as the mouse (a headless run, whose input scripts say which).
enum class MouseDrag : uint8_t { AsTouch, MouseOnly };

class FrameLoop {
public:
    FrameLoop(GameRun& run, ScreenshotFrames screenshots);
    // Ends the recording (--record) if the run's last frame did not.
    ~FrameLoop();

    // Attaches the renderer to the current GL context and sizes the screen. False with the reason
    // in `error` when the renderer cannot start; true with `error` set when it started without
    // its default font (text then draws nothing).
    bool Start(int width, int height, MouseDrag mouseDrag, std::string* error,
               const std::string& fontPath = kDefaultFontPath);
    // The drawable's new size in pixels: the renderer and the input follow it. The game plays in
    // the part of it that FitGameArea gives (game_area.h).
    void Resize(int width, int height);

    // The launch screen: the scenes as the run's set-up left them (the start-up scene) drawn once,
    // before the first frame runs, so that the window shows the game while that frame loads the
    // first scene (a level, with its meshes and shaders). Nothing of the game runs for it: no
    // hook, no time, no trace line, no frame counted; a screenshot never sees it. False when
    // there is no renderer to draw it.
    bool DrawLaunchFrame();
    // Once the first picture is on the screen, what it did not need: the renderer compiles the
    // shaders nothing drew with yet and starts smoothing edges with `samples` samples a pixel
    // (0: none). A warning when a shader does not compile (what uses it draws as "Error").
    void AfterFirstPicture(int samples);

    // One frame of `deltaSeconds` (the fixed --dt wins, as in GameRun::Step), then the screenshots
    // due in it. False when the run has ended; that last call draws nothing.
    bool Frame(double deltaSeconds);
    bool ScreenshotsPending() const;
    // Names the screenshots that were never taken, on standard error; the run then exits 1.
    void ReportMissedScreenshots() const;

    // Input, in the drawable's pixels from the bottom-left, passed on in the game area's pixels
    // (so outside it on the bars); with --record it is also written down.
    void Touch(int64_t finger, PointerPhase phase, Vec2 at);
    // `button`: 0 left (the pointer), 1 right, 2 middle; only the left one plays.
    void MouseButton(int button, bool down, Vec2 at);
    void MouseMove(Vec2 at);
    void KeyChange(Key key, bool down);

    GameRun& Run() { return run_; }

private:
    Input& GetInput();
    // The recording's last write; a failure is an output of the run that could not be written.
    void FinishRecording();

    GameRun& run_;
    std::vector<ScreenshotRequest> shots_;
    std::unique_ptr<InputRecorder> recorder_;  // --record
    int width_ = 0, height_ = 0;  // the drawable's
    Vec2 areaOrigin_{0, 0};       // the game area's corner in the drawable
};

}  // namespace engine
