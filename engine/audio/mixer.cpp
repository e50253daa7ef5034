/*
 * Mixes voices and the engine note into interleaved output, one frame at a time. Play fills a slot
 * of the fixed voice pool, and a null samples pointer marks a slot as free. Mix then advances each
 * busy slot, sums it with the engine note, scales by the master fade and limits each side. SetRate
 * belongs before Mix, since the fade and the glides are counted in samples.
 */
#include "engine/audio/mixer.h"

#include <cmath>

namespace engine {

void Mixer::SetRate(int sampleRate) {
    rate_ = sampleRate > 0 ? sampleRate : 48000;
    engine_.SetRate(rate_);
    masterStep_ = 1.0f / (0.02f * float(rate_));
}

// Only the far side is turned down: pan 0.5 gives left 0.5 and right 1, and pan 0 leaves both at
// 1.
Vec2 Mixer::PanGains(float pan) {
    const float p = Pan(pan);
    return {p > 0 ? 1 - p : 1.0f, p < 0 ? 1 + p : 1.0f};
}

int Mixer::Play(const float* samples, int length, float gain, float pitch, float pan) {
    int pick = -1, free = -1, oldest = 0, oldestSame = -1, same = 0;
    for (int i = 0; i < kVoices; ++i) {
        const Voice& v = voices_[size_t(i)];
        if (!v.samples) {
            if (free < 0) free = i;
            continue;
        }
        // The second test moves `oldest` off slot 0 when that slot is free, as its order says
        // nothing then.
        if (v.order < voices_[size_t(oldest)].order || !voices_[size_t(oldest)].samples) oldest = i;
        if (v.samples == samples) {
            ++same;
            if (oldestSame < 0 || v.order < voices_[size_t(oldestSame)].order) oldestSame = i;
        }
    }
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
    // A pitch of zero, below zero or NaN becomes 1; otherwise the position would never reach the
    // end, or would index before the samples.
    v.step = pitch > 0 ? double(pitch) : 1.0;
    v.gain = gain;
    const Vec2 lr = PanGains(pan);
    v.left = lr.x;
    v.right = lr.y;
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
    const float room = 1.0f - kKnee;
    // tanh bends the excess into the room left above the knee; the float result stays below 1.
    const float bent = kKnee + room * std::tanh((a - kKnee) / room);
    const float capped = bent < 0.99997f ? bent : 0.99997f;
    return x < 0 ? -capped : capped;
}

void Mixer::Mix(float* out, int frames, int channels) {
    const Vec2 engineTarget = PanGains(enginePan_);
    // The engine's place glides over about 50 ms, so a steered car sweeps and never clicks.
    const float glide = 1.0f / (0.05f * float(rate_));
    for (int f = 0; f < frames; ++f) {
        if (master_ != masterTarget_) {
            master_ += master_ < masterTarget_ ? masterStep_ : -masterStep_;
            // Snapping within one step stops the fade from hopping around its target, and lets it
            // reach exactly 0, which the branch below relies on.
            if (std::fabs(master_ - masterTarget_) < masterStep_) master_ = masterTarget_;
        }
        float left = 0, right = 0;
        if (master_ > 0) {
            for (Voice& v : voices_) {
                if (!v.samples) continue;
                const int i = int(v.pos);
                if (i >= v.length) {
                    v = Voice{};
                    continue;
                }
                // Linear interpolation between neighbours: position 2.25 takes 0.75 of sample 2
                // and 0.25 of sample 3. Past the last sample the neighbour counts as 0.
                const float frac = float(v.pos - double(i));
                const float a = v.samples[i];
                const float b = i + 1 < v.length ? v.samples[i + 1] : 0.0f;
                const float s = (a + (b - a) * frac) * v.gain;
                left += s * v.left;
                right += s * v.right;
                v.pos += v.step;
            }
            engineLeft_ += (engineTarget.x - engineLeft_) * glide;
            engineRight_ += (engineTarget.y - engineRight_) * glide;
            const float e = engine_.Next(engineHz_, engineGain_);
            left += e * engineLeft_;
            right += e * engineRight_;
        } else {
            // Switched off and faded out: nothing is left to resume later.
            StopAll();
        }
        const float l = Limit(left * kMixLevel * master_);
        const float r = Limit(right * kMixLevel * master_);
        float* frame = out + f * channels;
        // The mean of two limited sides stays within the limiter's range, so it needs no second
        // pass.
        if (channels == 1) {
            frame[0] = 0.5f * (l + r);
            continue;
        }
        frame[0] = l;
        frame[1] = r;
        for (int c = 2; c < channels; ++c) frame[c] = 0.5f * (l + r);
    }
}

}  // namespace engine
