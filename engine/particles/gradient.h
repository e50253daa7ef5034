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
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys; }
    GradientMode Mode() const { return mode; }
    void SetMode(GradientMode m) { mode = m; }
    // Sorts keys that were loaded in any order.
    void Normalise();
    // The colour at `time` (0 to 1, clamped).
    Color Evaluate(float time) const;

    static void Describe(TypeBuilder<Gradient>& t) {
        t.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys).Field("mode", &Gradient::mode);
    }

    // Public for the data loader; use SetKeys in code so that the keys stay sorted.
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;
};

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
