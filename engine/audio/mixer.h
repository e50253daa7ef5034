// The mixer: a fixed pool of voices playing rendered sounds, the engine note, the sound switch's
// fade and a soft limiter, summed into the device's buffer. It runs on the audio side only (the
// device's callback, or a test that asks for samples) and never allocates: a sound is played from
// samples that stay put for the whole run. Given the same calls in the same order, it gives the
// same samples.
#pragma once

#include <array>
#include <cstdint>

#include "engine/audio/synth.h"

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

    // Starts a sound at `gain`, played `pitch` times faster. A sound already playing in
    // kVoicesPerSound voices takes over its own oldest voice (a dozen clinks at once do not cut
    // off the chime under them); otherwise a free voice plays it, or, with every voice busy, the
    // voice that started first. Returns the voice used.
    int Play(const float* samples, int length, float gain, float pitch);
    void StopAll();
    // The engine note's target pitch (Hz) and level; 0 silences it (gently).
    void SetEngine(float hz, float gain) {
        engineHz_ = hz;
        engineGain_ = gain;
    }
    // The sound switch: off fades everything out over 20 ms, and stops the voices once silent;
    // `now` skips the fade (the first samples a device asks for).
    void SetMaster(bool on, bool now = false) {
        masterTarget_ = on ? 1.0f : 0.0f;
        if (now) master_ = masterTarget_;
    }

    // Adds nothing: writes `frames` frames of `channels` interleaved channels (the same mono mix
    // in each), every sample within (-1, 1).
    void Mix(float* out, int frames, int channels);

    int ActiveVoices() const;
    long long Stolen() const { return stolen_; }
    float EngineHz() const { return engine_.Hz(); }

    static float Limit(float x);

private:
    struct Voice {
        const float* samples = nullptr;
        int length = 0;
        double pos = 0;
        double step = 1;
        float gain = 0;
        uint64_t order = 0;  // when it started: the lowest is the oldest
    };

    std::array<Voice, kVoices> voices_{};
    uint64_t nextOrder_ = 1;
    long long stolen_ = 0;
    int rate_ = 48000;
    EngineNote engine_;
    float engineHz_ = 0, engineGain_ = 0;
    float master_ = 1, masterTarget_ = 1, masterStep_ = 1.0f / 960;
};

}  // namespace engine
