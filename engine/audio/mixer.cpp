/*
 * Sums the playing voices and the engine note into one mono signal, limits it and copies it to
 * each channel. Play only fills a voice slot; Mix reads and advances it, and clears it once its
 * position reaches the end. A null samples pointer marks a slot as free.
 */
#include "engine/audio/mixer.h"

#include <cmath>

namespace engine {

void Mixer::SetRate(int sampleRate) {
    rate_ = sampleRate > 0 ? sampleRate : 48000;
    engine_.SetRate(rate_);
    // One frame's share of the 20 ms fade, which at 48000 Hz spans 960 frames.
    masterStep_ = 1.0f / (0.02f * float(rate_));
}

int Mixer::Play(const float* samples, int length, float gain, float pitch) {
    int pick = -1, free = -1, oldest = 0, oldestSame = -1, same = 0;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& v = voices_[size_t(i)];
        if (!v.samples) {
            if (free < 0) free = i;
            continue;
        }
        if (v.order < voices_[size_t(oldest)].order || !voices_[size_t(oldest)].samples) oldest = i;
        if (v.samples == samples) {
            ++same;
            if (oldestSame < 0 || v.order < voices_[size_t(oldestSame)].order) oldestSame = i;
        }
    }
    // The limit per sound comes before the search for a free slot: with four voices on one buffer
    // and eight slots free, a fifth play still replaces the oldest of the four.
    if (same >= kVoicesPerSound) {
        pick = oldestSame;
    } else if (free >= 0) {
        pick = free;
    } else {
        pick = oldest;
    }
    if (voices_[size_t(pick)].samples) ++stolen_;
    Voice& v = voices_[size_t(pick)];
    v.samples = length > 0 ? samples : nullptr;
    v.length = length;
    v.pos = 0;
    v.step = pitch > 0 ? double(pitch) : 1.0;
    v.gain = gain;
    v.order = nextOrder_++;
    return pick;
}

void Mixer::StopAll() {
    for (Voice& v : voices_) v = Voice{};
}

int Mixer::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.samples != nullptr;
    return n;
}

float Mixer::Limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    // An input of 1.0 is 0.3 over the knee and comes out as 0.7 + 0.3 * tanh(1), about 0.93.
    const float room = 1.0f - kKnee;
    // tanh bends the excess into the room left above the knee; the float result stays below 1.
    const float bent = kKnee + room * std::tanh((a - kKnee) / room);
    const float capped = bent < 0.99997f ? bent : 0.99997f;
    return x < 0 ? -capped : capped;
}

void Mixer::Mix(float* out, int frames, int channels) {
    for (int f = 0; f < frames; ++f) {
        if (master_ != masterTarget_) {
            master_ += master_ < masterTarget_ ? masterStep_ : -masterStep_;
            // Snapping keeps the level from stepping back and forth around the target, and lets a
            // fade-out reach exactly 0, where the voices are stopped.
            if (std::fabs(master_ - masterTarget_) < masterStep_) master_ = masterTarget_;
        }
        float sum = 0;
        if (master_ > 0) {
            for (Voice& v : voices_) {
                if (!v.samples) continue;
                const int i = int(v.pos);
                if (i >= v.length) {
                    v = Voice{};
                    continue;
                }
                const float frac = float(v.pos - double(i));
                const float a = v.samples[i];
                // Position 2.25 gives three quarters of sample 2 and one quarter of sample 3; the
                // last sample blends toward silence instead of reading past the buffer.
                const float b = i + 1 < v.length ? v.samples[i + 1] : 0.0f;
                sum += (a + (b - a) * frac) * v.gain;
                v.pos += v.step;
            }
            sum += engine_.Next(engineHz_, engineGain_);
        } else {
            // Switched off and faded out: nothing is left to resume later.
            StopAll();
        }
        const float s = Limit(sum * kMixLevel * master_);
        for (int c = 0; c < channels; ++c) out[f * channels + c] = s;
    }
}

}  // namespace engine
