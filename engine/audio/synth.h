// The synthesiser: every sound of the game is made here from a short recipe (a Patch) instead of
// a recorded sample. A patch is a few layers, each a tone or a noise with a pitch sweep, a
// filter, an attack and an exponential decay, optionally struck again a few times (the clinks
// of a coin, the ratchet of a door). Rendering a patch gives mono samples at a sample rate; the
// same patch and rate always give the same samples (the noise comes from a fixed-seed generator).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

enum class Wave : uint8_t { Off, Sine, Triangle, Square, Saw, Noise };

struct SynthLayer {
    Wave wave = Wave::Off;
    float gain = 0.5f;
    float startHz = 440;          // tones: the pitch at the start of each strike
    float endHz = 440;            // ... and at its end (an exponential sweep between them)
    float delay = 0;              // seconds from the sound's start to the first strike
    float attack = 0.005f;        // seconds to full level
    float hold = 0;               // seconds at full level after the attack
    float decay = 0.2f;           // seconds for the level to fall to 1/e after the hold
    float length = 0.5f;          // seconds of each strike; the tail is faded out over its last 10 ms
    float lowpassHz = 0;          // 0: none; else a two-pole low-pass, swept from lowpassHz to lowpassEndHz
    float lowpassEndHz = 0;       // 0: the same as lowpassHz
    float highpassHz = 0;         // 0: none
    int repeats = 1;              // strikes
    float interval = 0.1f;        // seconds between strikes
    float repeatPitch = 1;        // each strike's pitch is the last one's times this
    float repeatGain = 1;         // ... and its level
    float vibratoHz = 0;          // a pitch wobble (tones)
    float vibratoDepth = 0;       // ... as a fraction of the pitch
};

struct Patch {
    static constexpr int kMaxLayers = 6;
    std::array<SynthLayer, kMaxLayers> layers{};
    float gain = 1;  // of the whole sound
    uint32_t seed = 1;
};

// Seconds from the sound's start to the end of its last strike.
float PatchSeconds(const Patch& patch);
// The patch's samples at `sampleRate`, mono, peak at most 1.
std::vector<float> Synthesize(const Patch& patch, int sampleRate);

// The engine note: a continuous tone whose pitch follows the car. Rendered sample by sample on
// the audio side from its phase, so it needs no buffer; `Next` gives the next sample.
class EngineNote {
public:
    void SetRate(int sampleRate);
    // Moves toward the target pitch and level smoothly (about 60 ms), so a new value each frame
    // gives no steps in the sound.
    float Next(float targetHz, float targetGain);
    float Hz() const { return hz_; }

private:
    double phase_ = 0;      // of the firing frequency, in turns (over two, for the half-pitch rumble)
    double phase2_ = 0;     // of the second saw, a little higher
    float lp1_ = 0, lp2_ = 0;  // the two stages of the low-pass
    float hz_ = 0, gain_ = 0;
    float smooth_ = 0.001f;
    float invRate_ = 1.0f / 48000;
    float low_ = 0;         // the noise's low-pass state
    uint32_t noise_ = 0x9e3779b9u;
};

}  // namespace engine
