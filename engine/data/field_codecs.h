// How each kind of authored field is read from JSON and pointed at copies: FieldCodec<T> for
// numbers, enums, strings, vectors, colours, references to objects, components and assets, and
// lists of them (records of described structs are in type_info.h, beside TypeBuilder). A field
// of a type with no codec fails to compile. The shared parts are in field_codecs.cpp.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/load_errors.h"
#include "engine/object/game_object.h"

namespace engine {

class AssetStore;
using Json = nlohmann::json;

// What a field load can see: the file, the objects of the file by path, the assets.
struct LoadContext {
    std::string file;                                   // for messages, relative to content/
    std::unordered_map<std::string, GameObject*>* objects = nullptr;  // "Root/Child" -> object
    AssetStore* assets = nullptr;
    // Resolves a reference to a prefab ({"prefab": "prefabs/cash.json"}) to its loaded object;
    // the runtime sets it for scene and prefab files. Where it is empty (data assets), prefab
    // references are an error.
    std::function<GameObject*(const std::string& relPath, LoadErrors& errors, const std::string& where)> loadPrefab;
    LoadErrors* errors = nullptr;
    void Error(const std::string& where, const std::string& message) const { errors->Add(file, where, message); }
};

// Maps objects and components of a template to their copies.
struct RemapContext {
    std::unordered_map<const Object*, Object*> map;
    template <class T>
    T* Remap(T* p) const {
        if (!p) return p;
        auto it = map.find(static_cast<const Object*>(p));
        return it == map.end() ? p : static_cast<T*>(it->second);
    }
};

std::string JsonTypeName(const Json& j);
bool LoadFloatArray(const Json& j, float* out, int n, const LoadContext& ctx, const std::string& where);
GameObject* ResolveObjectPath(const Json& j, const LoadContext& ctx, const std::string& where);
// How a reference was written, for messages: the object path or the prefab's path.
std::string ReferenceText(const Json& j);
Asset* ResolveAsset(const Json& j, const LoadContext& ctx, const std::string& where);

template <class T, class = void>
struct FieldCodec;  // specialised per supported type; an unsupported member type fails to compile

template <>
struct FieldCodec<bool> {
    static const char* Name() { return "bool"; }
    static void Load(const Json& j, bool& v, const LoadContext& ctx, const std::string& where) {
        if (!j.is_boolean()) return ctx.Error(where, "expected true or false, got " + JsonTypeName(j));
        v = j.get<bool>();
    }
    static void Remap(bool&, const RemapContext&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const char* Name() { return "int"; }
    static void Load(const Json& j, T& v, const LoadContext& ctx, const std::string& where) {
        if (!j.is_number() || (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>()))
            return ctx.Error(where, "expected a whole number, got " + JsonTypeName(j));
        // A number the field cannot hold would wrap round to another value without a word.
        using L = std::numeric_limits<T>;
        const double hi = std::ldexp(1.0, L::digits);  // 2^31 for int: the first value past the top
        bool inRange;
        if (j.is_number_unsigned()) {
            inRange = j.get<uint64_t>() <= uint64_t(L::max());
        } else if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            inRange = i < 0 ? std::is_signed_v<T> && i >= int64_t(L::min()) : uint64_t(i) <= uint64_t(L::max());
        } else {
            const double d = j.get<double>();
            inRange = d >= (std::is_signed_v<T> ? -hi : 0.0) && d < hi;
        }
        if (!inRange)
            return ctx.Error(where, j.dump() + " is out of range (from " + std::to_string(L::min()) + " to " +
                                        std::to_string(L::max()) + ")");
        if (j.is_number_unsigned()) {
            v = T(j.get<uint64_t>());
        } else if (j.is_number_integer()) {
            v = T(j.get<int64_t>());
        } else {
            v = T(j.get<double>());
        }
    }
    static void Remap(T&, const RemapContext&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static const char* Name() { return "float"; }
    static void Load(const Json& j, T& v, const LoadContext& ctx, const std::string& where) {
        if (!j.is_number()) return ctx.Error(where, "expected a number, got " + JsonTypeName(j));
        v = T(j.get<double>());
    }
    static void Remap(T&, const RemapContext&) {}
};

// Enums: a whole number, or a name given by EnumNames<T>::names (a list of {name, value}).
template <class T>
struct EnumNames {
    static constexpr bool kHasNames = false;
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static const char* Name() { return "enum"; }
    static void Load(const Json& j, T& v, const LoadContext& ctx, const std::string& where) {
        if (j.is_number_integer()) {
            v = T(j.get<int>());
            return;
        }
        if constexpr (EnumNames<T>::kHasNames) {
            if (j.is_string()) {
                for (const auto& [name, value] : EnumNames<T>::names())
                    if (j.get<std::string>() == name) {
                        v = value;
                        return;
                    }
                std::string all;
                for (const auto& [name, value] : EnumNames<T>::names()) all += (all.empty() ? "" : ", ") + std::string(name);
                return ctx.Error(where, "unknown value \"" + j.get<std::string>() + "\" (expected one of " + all + ")");
            }
        }
        ctx.Error(where, "expected a whole number or a name, got " + JsonTypeName(j));
    }
    static void Remap(T&, const RemapContext&) {}
};

template <>
struct FieldCodec<std::string> {
    static const char* Name() { return "string"; }
    static void Load(const Json& j, std::string& v, const LoadContext& ctx, const std::string& where) {
        if (!j.is_string()) return ctx.Error(where, "expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static void Remap(std::string&, const RemapContext&) {}
};

template <>
struct FieldCodec<Vec2> {
    static const char* Name() { return "vector2"; }
    static void Load(const Json& j, Vec2& v, const LoadContext& ctx, const std::string& where) {
        float f[2];
        if (LoadFloatArray(j, f, 2, ctx, where)) v = Vec2(f[0], f[1]);
    }
    static void Remap(Vec2&, const RemapContext&) {}
};

template <>
struct FieldCodec<Vec3> {
    static const char* Name() { return "vector3"; }
    static void Load(const Json& j, Vec3& v, const LoadContext& ctx, const std::string& where) {
        float f[3];
        if (LoadFloatArray(j, f, 3, ctx, where)) v = Vec3(f[0], f[1], f[2]);
    }
    static void Remap(Vec3&, const RemapContext&) {}
};

template <>
struct FieldCodec<Vec4> {
    static const char* Name() { return "vector4"; }
    static void Load(const Json& j, Vec4& v, const LoadContext& ctx, const std::string& where) {
        float f[4];
        if (LoadFloatArray(j, f, 4, ctx, where)) v = Vec4(f[0], f[1], f[2], f[3]);
    }
    static void Remap(Vec4&, const RemapContext&) {}
};

// Colours: [r, g, b] or [r, g, b, a] from 0 to 1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static const char* Name() { return "colour"; }
    static void Load(const Json& j, Color& v, const LoadContext& ctx, const std::string& where);
    static void Remap(Color&, const RemapContext&) {}
};

// A reference to an object of the same file, by path ("Car/Body"), or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static const char* Name() { return "object"; }
    static void Load(const Json& j, Ref<GameObject>& v, const LoadContext& ctx, const std::string& where) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (GameObject* o = ResolveObjectPath(j, ctx, where)) v = o;
    }
    static void Remap(Ref<GameObject>& v, const RemapContext& m) {
        if (v.Raw()) v = m.Remap(v.Raw());
    }
};

// A reference to a component: the path of its object, and the first component of the field's
// type on it.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const char* Name() { return "component"; }
    static void Load(const Json& j, Ref<T>& v, const LoadContext& ctx, const std::string& where) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        GameObject* o = ResolveObjectPath(j, ctx, where);
        if (!o) return;
        T* c = o->GetComponent<T>();
        if (!c) return ctx.Error(where, "\"" + ReferenceText(j) + "\" has no component of the referenced type");
        v = c;
    }
    static void Remap(Ref<T>& v, const RemapContext& m) {
        if (v.Raw()) v = m.Remap(v.Raw());
    }
};

// A reference to an asset by its content path ("data/gearbox.json", "textures/decal.png").
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, std::remove_const_t<T>>>> {
    static const char* Name() { return "asset"; }
    static void Load(const Json& j, T*& v, const LoadContext& ctx, const std::string& where) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        Asset* a = ResolveAsset(j, ctx, where);
        if (!a) return;
        auto* t = dynamic_cast<std::remove_const_t<T>*>(a);
        if (!t) return ctx.Error(where, "\"" + j.get<std::string>() + "\" is not an asset of the expected type");
        v = t;
    }
    static void Remap(T*&, const RemapContext&) {}
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static const char* Name() { return "list"; }
    static void Load(const Json& j, std::vector<T>& v, const LoadContext& ctx, const std::string& where) {
        if (!j.is_array()) return ctx.Error(where, "expected a list, got " + JsonTypeName(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Load(j[i], v[i], ctx, where + "[" + std::to_string(i) + "]");
    }
    static void Remap(std::vector<T>& v, const RemapContext& m) {
        for (auto& e : v) FieldCodec<T>::Remap(e, m);
    }
};

}  // namespace engine
