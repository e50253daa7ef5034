// AutoplayGoal: what the built-in player (--autoplay) does about a gate or a pickup, authored on
// its prefab beside the gate or pickup component, so that the player's steering never needs to
// know the kinds of gates by their classes. A new kind of gate or pickup says it here (see the
// recipe in game/gates/gate.h).
//   "Take"     a gate worth driving through (good parts, decals)
//   "Collect"  a pickup worth taking on the way (cash, nitro), but not at the cost of the next
//              gate worth taking
//   "Avoid"    a gate to keep clear of (bad parts)
//   "Pass"     nothing to steer for (paint: the car takes whatever colour comes)
#pragma once

#include <utility>
#include <vector>

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::autoplay {

enum class Goal { Pass, Take, Collect, Avoid };

}  // namespace game::autoplay

template <>
struct engine::EnumNames<game::autoplay::Goal> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, game::autoplay::Goal>> names() {
        using game::autoplay::Goal;
        return {{"Pass", Goal::Pass}, {"Take", Goal::Take}, {"Collect", Goal::Collect}, {"Avoid", Goal::Avoid}};
    }
};

namespace game::autoplay {

class AutoplayGoal : public engine::Component {
public:
    Goal GetGoal() const { return _goal; }

    static void Describe(engine::TypeBuilder<AutoplayGoal>& t) { t.Field("_goal", &AutoplayGoal::_goal); }

private:
    Goal _goal = Goal::Pass;
};

}  // namespace game::autoplay

