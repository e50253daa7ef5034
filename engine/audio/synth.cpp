#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// xorshift32: the same numbers on every platform, from the patch's seed.
inline uint32_t NextNoise(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
inline float NoiseSample(uint32_t& s) { return float(NextNoise(s) >> 8) * (2.0f / 16777216.0f) - 1.0f; }

// Takes the corner off a saw or square jump, so that high notes do not fold back into hiss.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One-pole filter coefficient for a corner frequency.
inline float OnePole(float hz, float rate) {
    if (hz <= 0) return 1;
    return float(1.0 - std::exp(-kTwoPi * double(hz) / double(rate)));
}

float LayerEnd(const SynthLayer& l) {
    return l.delay + float(std::max(l.repeats, 1) - 1) * l.interval + l.length;
}

void RenderStrike(const SynthLayer& l, int first, float pitchScale, float gainScale, int rate, uint32_t& noise,
                  std::vector<float>& out) {
    const int n = int(std::lround(double(l.length) * rate));
    const double invRate = 1.0 / rate;
    const double fade = std::min(0.01, double(l.length) * 0.5);
    double phase = 0;
    float low = 0, highIn = 0, highOut = 0;
    const float hpA = l.highpassHz > 0 ? float(std::exp(-kTwoPi * double(l.highpassHz) * invRate)) : 0;
    const float lpEnd = l.lowpassEndHz > 0 ? l.lowpassEndHz : l.lowpassHz;
    for (int i = 0; i < n; ++i) {
        const int at = first + i;
        if (at < 0 || at >= int(out.size())) continue;
        const double t = i * invRate;
        const double u = l.length > 0 ? t / l.length : 0;
        double hz = double(l.startHz) * std::pow(double(l.endHz) / double(l.startHz), u) * pitchScale;
        if (l.vibratoDepth > 0) hz *= 1.0 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoHz * t);
        const double dt = hz * invRate;
        phase += dt;
        phase -= std::floor(phase);
        double v = 0;
        switch (l.wave) {
            case Wave::Off: break;
            case Wave::Sine: v = std::sin(kTwoPi * phase); break;
            case Wave::Triangle: v = 1.0 - 4.0 * std::abs(phase - 0.5); break;
            case Wave::Square: {
                v = phase < 0.5 ? 1.0 : -1.0;
                v += PolyBlep(phase, dt);
                double q = phase + 0.5;
                q -= std::floor(q);
                v -= PolyBlep(q, dt);
                break;
            }
            case Wave::Saw: v = 2.0 * phase - 1.0 - PolyBlep(phase, dt); break;
            case Wave::Noise: v = NoiseSample(noise); break;
        }
        float s = float(v);
        if (l.lowpassHz > 0) {
            const float corner = float(l.lowpassHz * std::pow(double(lpEnd) / double(l.lowpassHz), u));
            low += (s - low) * OnePole(corner, float(rate));
            s = low;
        }
        if (l.highpassHz > 0) {
            highOut = hpA * (highOut + s - highIn);
            highIn = s;
            s = highOut;
        }
        double env;
        if (t < l.attack) {
            env = t / l.attack;
        } else if (t < l.attack + l.hold) {
            env = 1;
        } else {
            env = l.decay > 0 ? std::exp(-(t - l.attack - l.hold) / l.decay) : 1;
        }
        const double left = l.length - t;
        if (left < fade) env *= std::max(0.0, left / fade);
        out[size_t(at)] += float(double(s) * env * l.gain * gainScale);
    }
}

}  // namespace

float PatchSeconds(const Patch& patch) {
    float end = 0;
    for (const SynthLayer& l : patch.layers)
        if (l.wave != Wave::Off) end = std::max(end, LayerEnd(l));
    return end;
}

std::vector<float> Synthesize(const Patch& patch, int sampleRate) {
    std::vector<float> out(size_t(std::lround(double(PatchSeconds(patch)) * sampleRate)), 0.0f);
    uint32_t noise = patch.seed ? patch.seed : 1;
    for (const SynthLayer& l : patch.layers) {
        if (l.wave == Wave::Off) continue;
        float pitch = 1, gain = 1;
        for (int r = 0; r < std::max(l.repeats, 1); ++r) {
            const int first = int(std::lround(double(l.delay + float(r) * l.interval) * sampleRate));
            RenderStrike(l, first, pitch, gain, sampleRate, noise, out);
            pitch *= l.repeatPitch;
            gain *= l.repeatGain;
        }
    }
    float peak = 0;
    for (float& s : out) {
        s *= patch.gain;
        peak = std::max(peak, std::abs(s));
    }
    if (peak > 1)
        for (float& s : out) s /= peak;
    return out;
}

void EngineNote::SetRate(int sampleRate) {
    invRate_ = 1.0f / float(sampleRate);
    // About 60 ms to settle: a frame's new speed glides instead of stepping.
    smooth_ = 1.0f - float(std::exp(-double(invRate_) / 0.06));
}

float EngineNote::Next(float targetHz, float targetGain) {
    hz_ += (targetHz - hz_) * smooth_;
    gain_ += (targetGain - gain_) * smooth_;
    if (gain_ < 1e-5f && targetGain <= 0) {
        gain_ = 0;
        return 0;
    }
    // The phase runs over two turns, so the half-pitch rumble below the note stays continuous.
    phase_ += double(hz_ * invRate_);
    if (phase_ >= 2) phase_ -= 2;
    const double p = kTwoPi * phase_;
    const float firing = float(0.5 + 0.5 * std::sin(p));
    const float tone = float(0.42 * std::sin(p) + 0.26 * std::sin(2 * p + 0.4) + 0.14 * std::sin(3 * p + 1.1) +
                             0.08 * std::sin(4 * p + 0.7) + 0.30 * std::sin(0.5 * p));
    // A rasp of low noise on each firing, brighter as the note climbs.
    const float corner = std::min(0.5f, 6.0f * hz_ * invRate_);
    low_ += (NoiseSample(noise_) - low_) * corner;
    return (tone + 0.35f * low_ * firing) * gain_;
}

}  // namespace engine
