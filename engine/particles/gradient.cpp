#include "engine/particles/gradient.h"

#include <algorithm>

namespace engine {

namespace {

// An insertion sort, stable like the authored order wants: a gradient has a handful of keys, and
// unlike std::stable_sort it needs no buffer (a pooled burst's colours are set at every play).
template <class Key>
void SortByTime(std::vector<Key>& keys) {
    for (size_t i = 1; i < keys.size(); ++i)
        for (size_t j = i; j > 0 && keys[j].time < keys[j - 1].time; --j) std::swap(keys[j], keys[j - 1]);
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> c, std::vector<GradientAlphaKey> a) {
    colorKeys = std::move(c);
    alphaKeys = std::move(a);
    Normalise();
}

void Gradient::Normalise() {
    SortByTime(colorKeys);
    SortByTime(alphaKeys);
}

void SortCurve(std::vector<CurveKey>& keys) { SortByTime(keys); }

float EvaluateCurve(const std::vector<CurveKey>& keys, float t) {
    if (keys.empty()) return 1.0f;
    const auto [i, f] = gradient_detail::Locate(keys, std::clamp(t, 0.0f, 1.0f), GradientMode::Blend);
    return f <= 0 ? keys[i].value : keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

}  // namespace engine
