/*
 * Renders patches into sample buffers and generates the engine note. Synthesize sizes a buffer
 * with PatchSeconds, lets RenderStrike add each strike of each layer into it, then scales the sum.
 * One noise state runs through all the strikes in layer order, so a change to one noise layer
 * alters the noise in those after it. EngineNote works apart from this, carrying its phases and
 * filters from one call of Next to the following one.
 */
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
// Dropping 8 bits leaves 24, which a float holds exactly; the scale maps them to -1 up to just
// under 1.
inline float NoiseSample(uint32_t& s) { return float(NextNoise(s) >> 8) * (2.0f / 16777216.0f) - 1.0f; }

// Takes the corner off a saw or square jump, so that high notes do not fold back into hiss.
inline double PolyBlep(double t, double dt) {
    // `t` is the phase in turns and `dt` its step per sample. Only the sample on either side of
    // the jump is corrected: at t = 0 this returns -1, which moves a saw from -1 to 0, the middle
    // of its jump.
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
    // Three strikes of 0.5 s, 0.1 s apart and without delay, end at 0.7 s. A repeat count below 1
    // counts as one strike, as in Synthesize.
    return l.delay + float(std::max(l.repeats, 1) - 1) * l.interval + l.length;
}

void RenderStrike(const SynthLayer& l, int first, float pitchScale, float gainScale, int rate, uint32_t& noise,
                  std::vector<float>& out) {
    const int n = int(std::lround(double(l.length) * rate));
    const double invRate = 1.0 / rate;
    // Strikes shorter than 20 ms fade over their second half: one of 8 ms fades over its last 4
    // ms.
    const double fade = std::min(0.01, double(l.length) * 0.5);
    double phase = 0;
    float low = 0, low2 = 0, highIn = 0, highOut = 0;
    const float hpA = l.highpassHz > 0 ? float(std::exp(-kTwoPi * double(l.highpassHz) * invRate)) : 0;
    const float lpEnd = l.lowpassEndHz > 0 ? l.lowpassEndHz : l.lowpassHz;
    for (int i = 0; i < n; ++i) {
        const int at = first + i;
        // The start and the length are rounded separately, so together they can run a sample past
        // the buffer.
        if (at < 0 || at >= int(out.size())) continue;
        const double t = i * invRate;
        const double u = l.length > 0 ? t / l.length : 0;
        // Equal times give equal pitch ratios: from 880 to 440 Hz, the halfway point is about 622
        // Hz. A tone needs a nonzero startHz, since it divides here.
        double hz = double(l.startHz) * std::pow(double(l.endHz) / double(l.startHz), u) * pitchScale;
        if (l.vibratoDepth > 0) hz *= 1.0 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoHz * t);
        const double dt = hz * invRate;
        // The phase is accumulated, not computed from `t`, so the wave stays continuous while the
        // sweep and vibrato change the pitch.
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
                // A square also jumps down at half a turn. Shifting the phase by half brings that
                // jump to 0, and its correction is subtracted because it falls.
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
            // Two poles: 12 dB an octave, so a low rumble stays low.
            const float a = OnePole(corner, float(rate));
            low += (s - low) * a;
            low2 += (low - low2) * a;
            s = low2;
        }
        if (l.highpassHz > 0) {
            highOut = hpA * (highOut + s - highIn);
            highIn = s;
            s = highOut;
        }
        double env;
        // With no attack this test fails at t = 0, so the division by zero is never reached.
        if (t < l.attack) {
            env = t / l.attack;
        } else if (t < l.attack + l.hold) {
            env = 1;
        } else {
            // A decay of 0 holds full level until the tail fade.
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
    // Xorshift never leaves a state of 0, so a zero seed is replaced.
    uint32_t noise = patch.seed ? patch.seed : 1;
    for (const SynthLayer& l : patch.layers) {
        if (l.wave == Wave::Off) continue;
        float pitch = 1, gain = 1;
        for (int r = 0; r < std::max(l.repeats, 1); ++r) {
            // Each start is computed from the strike's index, so rounding does not add up over
            // many repeats.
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
    // Overlapping layers can sum past 1. A peak of 1.6 divides everything by 1.6, while quieter
    // patches keep their level.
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
    // Without this cut-off the level would only creep toward 0. The target is tested too, because
    // a note's first steps up can be this small: a target of 0.02 at 48000 Hz starts near
    // 0.000007.
    if (gain_ < 1e-5f && targetGain <= 0) {
        gain_ = 0;
        return 0;
    }
    // Two saws a little apart (a fuller, moving sound) over a rumble at half the pitch, through
    // a low-pass that opens as the note climbs: a phone's small speaker still hears the
    // harmonics of a note far below what it can play itself.
    const double dt = double(hz_ * invRate_);
    phase_ += dt;
    // The rumble needs two turns for one full cycle. Wrapping at 1 would repeat only its positive
    // half, at the full pitch.
    if (phase_ >= 2) phase_ -= 2;
    const double p1 = phase_ - std::floor(phase_);
    // At 100 Hz the second saw runs at 100.73 Hz, so the two drift in and out of step about 0.73
    // times a second.
    const double dt2 = dt * 1.0073;
    phase2_ += dt2;
    phase2_ -= std::floor(phase2_);
    const double saw1 = 2.0 * p1 - 1.0 - PolyBlep(p1, dt);
    const double saw2 = 2.0 * phase2_ - 1.0 - PolyBlep(phase2_, dt2);
    const double half = std::sin(kTwoPi * 0.5 * phase_);
    const float raw = float(0.5 * saw1 + 0.35 * saw2 + 0.5 * half);
    const float w = float(kTwoPi) * (450.0f + 9.0f * hz_) * invRate_;
    // This form stays below 1 for any positive `w`, so the filter does not overshoot however high
    // the note climbs.
    const float a = w / (1.0f + w);
    lp1_ += (raw - lp1_) * a;
    lp2_ += (lp1_ - lp2_) * a;
    // A rasp of noise on each firing.
    const float s = float(std::sin(kTwoPi * p1));
    // The fourth power narrows the positive half of the turn to a short burst: 0.5 becomes 0.0625,
    // and the negative half gives nothing.
    const float firing = s > 0 ? s * s * s * s : 0.0f;
    low_ += (NoiseSample(noise_) - low_) * 0.3f;
    return (lp2_ + 0.3f * low_ * firing) * gain_;
}

}  // namespace engine
