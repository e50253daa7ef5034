// Every component and data-asset type declares its authored fields once, in a static
// Describe(TypeBuilder<T>&) function:
//
//     static void Describe(engine::TypeBuilder<CarPrice>& t) {
//         t.Field("_startingPrice", &CarPrice::_startingPrice)
//          .Field("_priceText", &CarPrice::_priceText);
//     }
//     TUNERUN_COMPONENT(game::CarPrice, "CarPrice");   // in the .cpp
//
// The member's type gives the field's type and its initialiser the default. That one
// declaration drives loading from JSON (with errors that name the file and the place),
// copying a template object, and validation. Operations that buttons may call are declared
// beside the fields with t.Operation("LevelStart", &LevelStartPanel::LevelStart).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/asset.h"
#include "engine/data/field_codecs.h"
#include "engine/object/game_object.h"

namespace engine {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(void* obj, const Json& j, const LoadContext& ctx, const std::string& where)> load;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* obj, const RemapContext& m)> remap;
};

enum class TypeKind { Component, DataAsset };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::unique_ptr<DataAsset>()> makeAsset;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>> operations;
    // Runs after a component's fields are loaded from a file, for checks that span fields
    // (a button's target, component and operation); it reports through ctx.Error.
    std::function<void(const Component&, const LoadContext& ctx, const std::string& where)> checkLoaded;
    // Casts from Component* / DataAsset* to the concrete type's address (for field access).
    std::function<void*(Component*)> componentAddress;
    std::function<void*(DataAsset*)> assetAddress;
    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class C, class M>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the type or one of its bases");
        FieldInfo f;
        f.name = name;
        f.typeName = FieldCodec<M>::Name();
        f.load = [member](void* obj, const Json& j, const LoadContext& ctx, const std::string& where) {
            FieldCodec<M>::Load(j, static_cast<T*>(obj)->*member, ctx, where);
        };
        f.copy = [member](void* dst, const void* src) {
            static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
        };
        f.remap = [member](void* obj, const RemapContext& m) { FieldCodec<M>::Remap(static_cast<T*>(obj)->*member, m); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class C>
    TypeBuilder& Operation(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.operations[name] = [fn](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) (t->*fn)();
        };
        return *this;
    }

    // A check of the loaded fields together: void CheckLoaded(const LoadContext&, const std::string& where) const.
    template <class C>
    TypeBuilder& Check(void (C::*fn)(const LoadContext&, const std::string&) const) {
        static_assert(std::is_base_of_v<C, T>);
        info_.checkLoaded = [fn](const Component& c, const LoadContext& ctx, const std::string& where) {
            if (auto* t = dynamic_cast<const T*>(&c)) (t->*fn)(ctx, where);
        };
        return *this;
    }

private:
    TypeInfo& info_;
};

// Plain structs inside a component (a list of part records) describe their own fields with
// the same static Describe(TypeBuilder<T>&), and are written as JSON objects.
template <class T>
concept DescribedStruct = std::is_class_v<T> && !std::is_base_of_v<Object, T> && !std::is_base_of_v<Asset, T> &&
                          requires(TypeBuilder<T>& b) { T::Describe(b); };

template <DescribedStruct T>
struct FieldCodec<T> {
    static const char* Name() { return "record"; }
    static const TypeInfo& Info() {
        static const TypeInfo info = [] {
            TypeInfo i;
            i.name = "record";
            TypeBuilder<T> b(i);
            T::Describe(b);
            return i;
        }();
        return info;
    }
    static void Load(const Json& j, T& v, const LoadContext& ctx, const std::string& where) {
        if (!j.is_object()) return ctx.Error(where, "expected an object, got " + JsonTypeName(j));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = Info().FindField(it.key());
            if (!f) {
                ctx.Error(where + "." + it.key(), "unknown field \"" + it.key() + "\"");
                continue;
            }
            f->load(&v, it.value(), ctx, where + "." + it.key());
        }
    }
    static void Remap(T& v, const RemapContext& m) {
        for (const auto& f : Info().fields) f.remap(&v, m);
    }
};

class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* FindByTypeId(const std::type_info& ti);
    static std::vector<const TypeInfo*> All();
    static TypeInfo& Add(const std::string& name, const std::type_info& ti);
};

// A component made by its registered type's factory, on `obj` (scene files, template copies).
inline Component* AddComponentOfType(GameObject& obj, const TypeInfo& type) {
    return obj.AttachTypedComponent(type.makeComponent(), type);
}

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) {
        TypeInfo& info = TypeRegistry::Add(name, typeid(T));
        info.kind = TypeKind::Component;
        info.makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        info.componentAddress = [](Component* c) -> void* { return static_cast<T*>(c); };
        TypeBuilder<T> b(info);
        T::Describe(b);
    }
};

template <class T>
struct DataAssetRegistrar {
    explicit DataAssetRegistrar(const char* name) {
        TypeInfo& info = TypeRegistry::Add(name, typeid(T));
        info.kind = TypeKind::DataAsset;
        info.makeAsset = [] { return std::unique_ptr<DataAsset>(new T()); };
        info.assetAddress = [](DataAsset* a) -> void* { return static_cast<T*>(a); };
        TypeBuilder<T> b(info);
        T::Describe(b);
    }
};

}  // namespace engine

#define TUNERUN_CONCAT_INNER(a, b) a##b
#define TUNERUN_CONCAT(a, b) TUNERUN_CONCAT_INNER(a, b)
// Registers a component type under its data-file name. Use once, in the type's .cpp file. The
// registrar's name takes __COUNTER__, so that sources compiled together as one unit never clash.
#define TUNERUN_COMPONENT(Type, Name) \
    static ::engine::ComponentRegistrar<Type> TUNERUN_CONCAT(tunerun_component_, __COUNTER__)(Name)
#define TUNERUN_DATA_ASSET(Type, Name) \
    static ::engine::DataAssetRegistrar<Type> TUNERUN_CONCAT(tunerun_asset_, __COUNTER__)(Name)
