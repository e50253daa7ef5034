// The mixer: a fixed pool of voices playing rendered sounds, the engine note, the sound switch's
// fade and a soft limiter, summed into the device's buffer in stereo: every voice and the engine
// note have a place between the left (-1) and the right (+1) speaker. It runs on the audio side only (the
// device's callback, or a test that asks for samples) and never allocates: a sound is played from
// samples that stay put for the whole run. Given the same calls in the same order, it gives the
// same samples.
#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/synth.h"
#include "engine/core/math.h"

namespace engine {

class Mixer {
public:
    static constexpr int kVoices = 12;
    static constexpr int kVoicesPerSound = 4;
    // The level the voices are summed at before the limiter: room for four loud sounds at once
    // before the limiter has to bend anything.
    static constexpr float kMixLevel = 0.5f;
    // Below this the limiter passes samples unchanged; above, it bends them toward (never to) 1.
    static constexpr float kKnee = 0.7f;

    void SetRate(int sampleRate);
    int Rate() const { return rate_; }

    // Starts a sound at `gain`, played `pitch` times faster, at `pan` (-1 left .. +1 right). A
    // sound already playing in
    // kVoicesPerSound voices takes over its own oldest voice (a dozen clinks at once do not cut
    // off the chime under them); otherwise a free voice plays it, or, with every voice busy, the
    // voice that started first. Returns the voice used.
    int Play(const float* samples, int length, float gain, float pitch, float pan = 0);
    void StopAll();
    // The engine note's target pitch (Hz), level and place; a level of 0 silences it (gently).
    void SetEngine(float hz, float gain, float pan = 0) {
        engineHz_ = hz;
        engineGain_ = gain;
        enginePan_ = Pan(pan);
    }
    // The sound switch: off fades everything out over 20 ms, and stops the voices once silent;
    // `now` skips the fade (the first samples a device asks for).
    void SetMaster(bool on, bool now = false) {
        masterTarget_ = on ? 1.0f : 0.0f;
        if (now) master_ = masterTarget_;
    }

    // Adds nothing: writes `frames` frames of `channels` interleaved channels, every sample
    // within (-1, 1): the left and the right mix in the first two, a single channel gets their
    // middle, any further channels the middle too.
    void Mix(float* out, int frames, int channels);

    int ActiveVoices() const;
    long long Stolen() const { return stolen_; }
    float EngineHz() const { return engine_.Hz(); }

    static float Limit(float x);
    // A place between the speakers as the gains of the left and the right channel: full in the
    // middle on both, the far side falling to nothing at the edge (-1 or +1).
    static Vec2 PanGains(float pan);

private:
    struct Voice {
        const float* samples = nullptr;
        int length = 0;
        double pos = 0;
        double step = 1;
        float gain = 0;
        float left = 1, right = 1;  // its place, as the gain of each channel
        uint64_t order = 0;  // when it started: the lowest is the oldest
    };

    std::array<Voice, kVoices> voices_{};
    uint64_t nextOrder_ = 1;
    long long stolen_ = 0;
    int rate_ = 48000;
    EngineNote engine_;
    static float Pan(float pan) { return pan < -1 ? -1 : pan > 1 ? 1 : pan == pan ? pan : 0; }

    float engineHz_ = 0, engineGain_ = 0, enginePan_ = 0;
    float engineLeft_ = 1, engineRight_ = 1;  // the engine's place now, gliding to enginePan_
    float master_ = 1, masterTarget_ = 1, masterStep_ = 1.0f / 960;
};

}  // namespace engine
