// Component and data-asset types of the loader and copy tests: one field of every codec kind,
// so each kind's load, copy and errors can be shown on a small file.
#pragma once

#include <string>
#include <vector>

#include "engine/data/asset.h"
#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace datatests {

enum class Mood { Calm, Angry };

}  // namespace datatests

template <>
struct engine::EnumNames<datatests::Mood> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, datatests::Mood>> names() {
        return {{"calm", datatests::Mood::Calm}, {"angry", datatests::Mood::Angry}};
    }
};

namespace datatests {

struct Part {
    std::string _name;
    int _price = 0;
    static void Describe(engine::TypeBuilder<Part>& t) { t.Field("_name", &Part::_name).Field("_price", &Part::_price); }
    bool operator==(const Part& o) const { return _name == o._name && _price == o._price; }
};

class TestSO : public engine::DataAsset {
public:
    int _value = 0;
    const TestSO* _next = nullptr;
    static void Describe(engine::TypeBuilder<TestSO>& t) { t.Field("_value", &TestSO::_value).Field("_next", &TestSO::_next); }
};

class OtherSO : public engine::DataAsset {
public:
    int _x = 0;
    static void Describe(engine::TypeBuilder<OtherSO>& t) { t.Field("_x", &OtherSO::_x); }
};

// Hook calls of Holders, as "<object path>.<hook>".
std::vector<std::string>& HookLog();

class Holder : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Holder>& t) {
        t.Field("_flag", &Holder::_flag)
            .Field("_count", &Holder::_count)
            .Field("_speed", &Holder::_speed)
            .Field("_label", &Holder::_label)
            .Field("_offset", &Holder::_offset)
            .Field("_tint", &Holder::_tint)
            .Field("_mood", &Holder::_mood)
            .Field("_target", &Holder::_target)
            .Field("_peer", &Holder::_peer)
            .Field("_data", &Holder::_data)
            .Field("_list", &Holder::_list)
            .Field("_parts", &Holder::_parts)
            .Field("_spawn", &Holder::_spawn);
    }
    bool _flag = false;
    int _count = 0;
    float _speed = 0;
    std::string _label;
    engine::Vec3 _offset{0, 0, 0};
    engine::Color _tint{1, 1, 1, 1};
    Mood _mood = Mood::Calm;
    engine::Ref<engine::GameObject> _target;
    engine::Ref<Holder> _peer;
    const TestSO* _data = nullptr;
    std::vector<int> _list;
    std::vector<Part> _parts;
    engine::Ref<engine::GameObject> _spawn;
    int runtimeCount = 0;  // state of the running game, not authored

protected:
    void OnCreated() override { HookLog().push_back(gameObject().Path() + ".created"); }
    void OnStart() override { HookLog().push_back(gameObject().Path() + ".start"); }
    void OnDestroyed() override { HookLog().push_back(gameObject().Path() + ".destroyed"); }
};

// A component with no fields, for references that ask for a Holder and find something else.
class Other : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Other>&) {}
};

}  // namespace datatests

