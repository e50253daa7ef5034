/*
 * The parts of field loading that need no template: number lists, colours, and references to
 * objects, prefabs and assets. Each reports a problem through the LoadContext and returns without
 * a value, so the codecs leave the field as it was. References are resolved through what the
 * context offers, and a context without prefabs or assets makes such references an error.
 */
#include "engine/data/field_codecs.h"

#include <cstdlib>

#include "engine/data/asset_store.h"

namespace engine {

// The texts carry their article because they are put straight after "got " in messages.
std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Numbers are written to `out` as they are read, so a failure part-way leaves the earlier ones
// changed. Callers therefore pass a local array and copy it only on true.
bool LoadFloatArray(const Json& j, float* out, int n, const LoadContext& ctx, const std::string& where) {
    if (!j.is_array() || int(j.size()) != n) {
        ctx.Error(where, "expected a list of " + std::to_string(n) + " numbers, got " + JsonTypeName(j));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].is_number()) {
            ctx.Error(where + "[" + std::to_string(i) + "]", "expected a number, got " + JsonTypeName(j[size_t(i)]));
            return false;
        }
        out[i] = float(j[size_t(i)].get<double>());
    }
    return true;
}

void FieldCodec<Color>::Load(const Json& j, Color& v, const LoadContext& ctx, const std::string& where) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) return ctx.Error(where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        // Reads two hex digits at offset i: "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and
        // 0. The digits were checked above, so strtol cannot stop early.
        auto ch = [&](size_t i) { return float(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.0f; };
        v = Color(ch(1), ch(3), ch(5), s.size() == 9 ? ch(7) : 1.0f);
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return ctx.Error(where, "expected a colour [r, g, b] or [r, g, b, a], got " + JsonTypeName(j));
    // Alpha starts at 1 and keeps that value when the list has only three numbers.
    float f[4] = {1, 1, 1, 1};
    if (!LoadFloatArray(j, f, int(j.size()), ctx, where)) return;
    for (int i = 0; i < int(j.size()); ++i)
        if (f[i] < 0 || f[i] > 1)
            return ctx.Error(where + "[" + std::to_string(i) + "]", "colour channels go from 0 to 1");
    v = Color(f[0], f[1], f[2], f[3]);
}

// A JSON null is an error here, so the codecs deal with it before they call.
GameObject* ResolveObjectPath(const Json& j, const LoadContext& ctx, const std::string& where) {
    if (j.is_object() && j.contains("prefab")) {
        const Json& p = j["prefab"];
        if (!p.is_string()) {
            ctx.Error(where + ".prefab", "expected the prefab's content path, got " + JsonTypeName(p));
            return nullptr;
        }
        if (!ctx.loadPrefab) {
            ctx.Error(where, "prefab references are not allowed here");
            return nullptr;
        }
        // The place is joined with the file name because the prefab's loader gets no LoadContext,
        // only this text, to say who referred to it.
        return ctx.loadPrefab(p.get<std::string>(), *ctx.errors, ctx.file + ":" + where + ".prefab");
    }
    if (!j.is_string()) {
        ctx.Error(where, "expected an object path such as \"Car/Body\", got " + JsonTypeName(j));
        return nullptr;
    }
    const std::string path = j.get<std::string>();
    // Without an object map `it` is only a placeholder, so the test below must check ctx.objects
    // before it compares iterators.
    auto it = ctx.objects ? ctx.objects->find(path) : decltype(ctx.objects->end()){};
    if (!ctx.objects || it == ctx.objects->end()) {
        ctx.Error(where, "no object \"" + path + "\" in this file");
        return nullptr;
    }
    return it->second;
}

std::string ReferenceText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_object() && j.contains("prefab") && j["prefab"].is_string()) return j["prefab"].get<std::string>();
    return j.dump();
}

// The asset may be of any type; the codec that calls this checks it against the field's type. For
// a field of a data asset, the call to Load below is the recursive step that can lead back to the
// same file.
Asset* ResolveAsset(const Json& j, const LoadContext& ctx, const std::string& where) {
    if (!j.is_string()) {
        ctx.Error(where, "expected an asset's content path, got " + JsonTypeName(j));
        return nullptr;
    }
    if (!ctx.assets) {
        ctx.Error(where, "asset references are not allowed here");
        return nullptr;
    }
    return ctx.assets->Load(j.get<std::string>(), *ctx.errors, ctx.file + ":" + where);
}

}  // namespace engine
