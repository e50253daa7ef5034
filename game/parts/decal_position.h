// Where on the car a decal goes. Data files may give the number or the name ("Side", "Top").
#pragma once

#include <utility>
#include <vector>

#include "engine/data/type_info.h"

namespace game::gates {

enum class DecalPosition : int {
    Side = 0,
    Top = 1,
};

}  // namespace game::gates

template <>
struct engine::EnumNames<game::gates::DecalPosition> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, game::gates::DecalPosition>> names() {
        return {{"Side", game::gates::DecalPosition::Side}, {"Top", game::gates::DecalPosition::Top}};
    }
};
