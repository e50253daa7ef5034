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

// The index of the last key at or before `t` and the blend towards the next one.
template <class Key>
std::pair<size_t, float> Locate(const std::vector<Key>& keys, float t, GradientMode mode) {
    if (t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const float span = keys[i + 1].time - keys[i].time;
    if (mode == GradientMode::Fixed || span <= 0) return {i, 0.0f};
    return {i, (t - keys[i].time) / span};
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

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color out{1, 1, 1, 1};
    if (!colorKeys.empty()) {
        const auto [i, f] = Locate(colorKeys, t, mode);
        const Color& a = colorKeys[i].color;
        if (f <= 0) {
            out = Color(a.r, a.g, a.b, 1);
        } else {
            const Color& b = colorKeys[i + 1].color;
            out = Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1);
        }
    }
    if (!alphaKeys.empty()) {
        const auto [i, f] = Locate(alphaKeys, t, mode);
        const float a = alphaKeys[i].alpha;
        out.a = f <= 0 ? a : a + (alphaKeys[i + 1].alpha - a) * f;
    }
    return out;
}

void SortCurve(std::vector<CurveKey>& keys) { SortByTime(keys); }

float EvaluateCurve(const std::vector<CurveKey>& keys, float t) {
    if (keys.empty()) return 1.0f;
    const auto [i, f] = Locate(keys, std::clamp(t, 0.0f, 1.0f), GradientMode::Blend);
    return f <= 0 ? keys[i].value : keys[i].value + (keys[i + 1].value - keys[i].value) * f;
}

}  // namespace engine
