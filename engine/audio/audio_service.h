// The audio service: the game's sounds, its engine note and the sound switch, mixed for whatever
// plays them. It knows no platform: a backend (SDL's audio device on desktops, Web Audio in the
// browser) opens it at the device's sample rate and then pulls samples with Render from its own
// callback. Headless runs open nothing and stay silent; the service still counts what the game
// asked for, so tests can see it.
//
// Two sides, two threads. The main thread (the game) defines sounds, plays them, sets the engine
// note and the switch; the audio thread (the device's callback) calls Render. They share:
//   - a ring of play commands with one writer (main) and one reader (audio): the writer fills a
//     slot and then publishes it by moving `head_` with a release store; the reader takes slots
//     up to the `head_` it loaded with acquire, then frees them by moving `tail_` (release). A
//     full ring drops the command. No lock, no allocation, neither side ever waits.
//   - the engine note's pitch, level and place and the switch, as single atomic values that the
//     reader reads once per Render;
//   - the sounds' samples, rendered on the main thread when a sound is defined (or at Open) and
//     never changed or freed after that: the audio side reaches them only through a command that
//     was published after they were written.
// Open must be called before the device's callback starts (it renders the sounds at the device's
// rate); everything else may run while the callback runs. In the browser both sides are the
// page's one thread, and the same code serves.
//
// Commands carry the game's frame; a play that waited more than a third of a second (the browser
// had not started its audio yet, the device stalled) is dropped instead of sounding late.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "engine/runtime/service.h"

namespace engine {

class AudioService : public RuntimeService {
public:
    static constexpr int kMaxSounds = 32;
    static constexpr int kQueueSize = 64;
    static constexpr uint32_t kStaleFrames = 20;

    // --- the main thread ---
    // A sound made from `patch`, by name: defining a name again gives the sound already made
    // (levels define their sounds each time they load). -1 when the bank is full.
    int Define(const std::string& name, const Patch& patch);
    int Find(const std::string& name) const;
    // Plays a defined sound: `gain` scales its level, `pitch` its speed (1: as made), `pan` puts
    // it between the left (-1) and the right (+1) speaker. Silently ignored for an unknown sound,
    // while switched off, or when nothing plays the sound.
    void Play(int sound, float gain = 1, float pitch = 1, float pan = 0);
    // The engine note's target pitch, level (0: silent) and place; the mixer glides to them.
    void SetEngineNote(float hz, float gain, float pan = 0);
    float EngineNoteHz() const { return engineHz_.load(std::memory_order_relaxed); }
    float EngineNoteGain() const { return engineGain_.load(std::memory_order_relaxed); }
    float EngineNotePan() const { return enginePan_.load(std::memory_order_relaxed); }
    // The place the last play of `sound` asked for (tests; 0 before any).
    float LastPan(int sound) const;
    // The sound switch.
    void SetEnabled(bool on) { enabled_.store(on, std::memory_order_relaxed); }
    bool Enabled() const { return enabled_.load(std::memory_order_relaxed); }

    // What the game asked for, whether or not anything played it (tests).
    int Requests(int sound) const;
    int TotalRequests() const;
    void ClearRequests();

    // --- the backend ---
    // Before the device runs: from now on sounds are rendered at this rate and plays are queued.
    void Open(int sampleRate);
    // The backend looked for a device and found none (a desktop without a sound card or server,
    // a browser without Web Audio): the game plays silent, and the sound switch says why. A
    // headless run never looks, so it is not without a device.
    void SetNoDevice() { noDevice_ = true; }
    bool NoDevice() const { return noDevice_; }
    // The audio thread: takes the queued commands and writes `frames` interleaved frames.
    void Render(float* out, int frames, int channels);
    // Commands lost to a full ring or dropped as stale (tests).
    long long Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // The mixer, for tests that look at voices (read it only from the audio side).
    const Mixer& GetMixer() const { return mixer_; }

    void Step(FrameStage stage) override;

private:
    struct Sound {
        std::string name;
        Patch patch;
        std::vector<float> samples;
    };
    struct Command {
        const float* samples = nullptr;
        int length = 0;
        float gain = 1, pitch = 1, pan = 0;
        uint32_t frame = 0;
    };

    std::array<Sound, kMaxSounds> sounds_{};
    int soundCount_ = 0;
    std::array<int, kMaxSounds> requests_{};
    std::array<float, kMaxSounds> lastPan_{};
    bool open_ = false;
    bool noDevice_ = false;

    std::array<Command, kQueueSize> ring_{};
    std::atomic<uint32_t> head_{0}, tail_{0};
    std::atomic<uint32_t> frame_{0};
    std::atomic<float> engineHz_{0}, engineGain_{0}, enginePan_{0};
    std::atomic<bool> enabled_{true};
    std::atomic<long long> dropped_{0};

    Mixer mixer_;          // the audio side's own
    bool rendered_ = false;  // the audio side has rendered since Open
};

}  // namespace engine
