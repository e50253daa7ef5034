// Colour gradients and small value curves for particle effects.
//
// A gradient holds colour keys and alpha keys apart, as effect authors think of them: the colour
// and the alpha at a point of a particle's life are each read from their own keys. Before the
// first key and after the last the nearest key holds; between two keys the value blends
// linearly (or holds the earlier key, in fixed mode). No keys reads as white and opaque.
//
// Authored as {"colorKeys": [{"color": [1,0,0], "time": 0}, ...], "alphaKeys": [{"alpha": 1,
// "time": 0}, ...], "mode": "blend"}; keys may be written in any order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/type_info.h"

namespace engine {

struct GradientColorKey {
    Color color{1, 1, 1, 1};
    float time = 0;
    static void Describe(TypeBuilder<GradientColorKey>& t) {
        t.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    static void Describe(TypeBuilder<GradientAlphaKey>& t) {
        t.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
    }
};

enum class GradientMode { Blend, Fixed };

template <>
struct EnumNames<GradientMode> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, GradientMode>> names() {
        return {{"blend", GradientMode::Blend}, {"fixed", GradientMode::Fixed}};
    }
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
        SetKeys(std::move(colorKeys), std::move(alphaKeys));
    }
    // Takes the keys in any order (they are sorted by time, equal times keep their order).
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys; }
    void SetMode(GradientMode m) { mode = m; }
    // Sorts keys that were loaded in any order.
    void Normalise();
    // The colour at `time` (0 to 1, clamped).
    Color Evaluate(float time) const;
    // Evaluate(time).a alone.
    float EvaluateAlpha(float time) const;

    static void Describe(TypeBuilder<Gradient>& t) {
        t.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys).Field("mode", &Gradient::mode);
    }

    // Public for the data loader; use SetKeys in code so that the keys stay sorted.
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;
};

namespace gradient_detail {
// The index of the last key at or before `t` and the blend towards the next one.
template <class Key>
[[gnu::always_inline]] inline std::pair<size_t, float> Locate(const std::vector<Key>& keys, float t, GradientMode mode) {
    if (t <= keys.front().time) return {0, 0.0f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.0f};
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    const float span = keys[i + 1].time - keys[i].time;
    if (mode == GradientMode::Fixed || span <= 0) return {i, 0.0f};
    return {i, (t - keys[i].time) / span};
}
}  // namespace gradient_detail

// Here and always inline, so that a particle system drawing hundreds of particles reads their
// colours without a call each (a call returning a colour costs more than the reading).
[[gnu::always_inline]] inline Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color out{1, 1, 1, 1};
    if (!colorKeys.empty()) {
        const auto [i, f] = gradient_detail::Locate(colorKeys, t, mode);
        const Color& a = colorKeys[i].color;
        if (f <= 0) {
            out = Color(a.r, a.g, a.b, 1);
        } else {
            const Color& b = colorKeys[i + 1].color;
            out = Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1);
        }
    }
    out.a = EvaluateAlpha(t);
    return out;
}

[[gnu::always_inline]] inline float Gradient::EvaluateAlpha(float t) const {
    if (alphaKeys.empty()) return 1;
    const auto [i, f] = gradient_detail::Locate(alphaKeys, std::clamp(t, 0.0f, 1.0f), mode);
    const float a = alphaKeys[i].alpha;
    return f <= 0 ? a : a + (alphaKeys[i + 1].alpha - a) * f;
}

// A curve of one value over a particle's life: keys of (time, value), linear between them.
// No keys reads as 1.
struct CurveKey {
    float time = 0;
    float value = 1;
    static void Describe(TypeBuilder<CurveKey>& t) { t.Field("time", &CurveKey::time).Field("value", &CurveKey::value); }
};
float EvaluateCurve(const std::vector<CurveKey>& sortedKeys, float time);
void SortCurve(std::vector<CurveKey>& keys);

// A value that is either a constant or picked at random between two constants for each
// particle. Authored as a number or as [min, max].
struct FloatRange {
    float min = 0;
    float max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
    float Lerp(float t) const { return min + (max - min) * t; }
};

template <>
struct FieldCodec<FloatRange> {
    static const char* Name() { return "range"; }
    static void Load(const Json& j, FloatRange& v, const LoadContext& ctx, const std::string& where) {
        if (j.is_number()) {
            v = FloatRange(float(j.get<double>()));
            return;
        }
        float f[2];
        if (!j.is_array()) return ctx.Error(where, "expected a number or [min, max], got " + JsonTypeName(j));
        if (LoadFloatArray(j, f, 2, ctx, where)) v = FloatRange(f[0], f[1]);
    }
    static void Remap(FloatRange&, const RemapContext&) {}
};

}  // namespace engine
