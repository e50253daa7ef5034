// Ease curves of the tweens: progress 0..1 in, eased progress out (0 at 0, 1 at 1; OutBack
// overshoots past 1 on the way). The game names Linear and InSine where it chooses one;
// every other tween uses the service's default, OutQuad (quick start, gentle arrival).
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
};

constexpr Ease kDefaultEase = Ease::OutQuad;

inline float EaseValue(Ease e, float t) {
    constexpr float kHalfPi = 1.57079632679489662f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * 2.0f * kHalfPi));
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::OutBack: {
            // The usual overshoot of about 10 %.
            constexpr float s = 1.70158f;
            const float u = t - 1.0f;
            return 1.0f + u * u * ((s + 1.0f) * u + s);
        }
    }
    return t;
}

}  // namespace engine
