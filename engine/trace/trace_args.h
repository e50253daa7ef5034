// How event arguments appear in the trace: numbers as numbers, colours as [r,g,b,a], vectors
// as [x,y,z], assets and textures by their name, actions as "action".
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/action.h"
#include "engine/trace/json_out.h"
#include "engine/trace/trace.h"

namespace engine {

template <class T>
concept HasTraceName = requires(const T& t) {
    { t.Name() } -> std::convertible_to<std::string>;
};

// The first branch that fits wins, so bool stands before the integral types: true would otherwise
// be written as 1. Enums come out as their number.
template <class T>
void AppendTraceArg(std::string& l, const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        l += v ? "true" : "false";
    } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
        json_out::AppendInt(l, int64_t(v));
    } else if constexpr (std::is_floating_point_v<D>) {
        // A double is narrowed first, so 0.1 gives the same short text as 0.1f.
        json_out::AppendFloat(l, float(v));
    } else if constexpr (std::is_same_v<D, Vec3>) {
        json_out::AppendFloats(l, {v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<D, Color>) {
        json_out::AppendFloats(l, {v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<D, Action>) {
        l += "\"action\"";
    } else if constexpr (std::is_same_v<D, std::string>) {
        json_out::AppendString(l, v);
    } else if constexpr (std::is_pointer_v<D>) {
        if (v == nullptr) {
            l += "null";
        } else {
            // The pointee goes through the same choice, so a pointer to a named asset is written
            // as its name.
            AppendTraceArg(l, *v);
        }
    } else if constexpr (HasTraceName<D>) {
        json_out::AppendString(l, std::string(v.Name()));
    } else {
        // The condition depends on D, so it fails only when a type reaches this branch.
        static_assert(sizeof(D) == 0, "no trace form for this event argument type");
    }
}

template <class... Args>
void WriteEventLine(TraceSink& sink, const char* name, const Args&... args) {
    sink.NoteEvent(name);
    std::string& l = sink.Begin();
    l += "\"ev\":";
    json_out::AppendString(l, name);
    if constexpr (sizeof...(Args) > 0) {
        // The arguments 3 and true give "args":[3,true]: the fold runs left to right, and first
        // leaves out the comma before the first one. Without arguments the key is left out.
        l += ",\"args\":[";
        bool first = true;
        ((l += (first ? "" : ","), first = false, AppendTraceArg(l, args)), ...);
        l += ']';
    }
    sink.End();
}

}  // namespace engine
