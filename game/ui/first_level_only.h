// FirstLevelOnly: keeps its object (the steering tutorial) only on the player's first level
// ("InGameLevelCount" 1 or absent); on any later level it switches the object off at creation.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::ui {

class FirstLevelOnly : public engine::Component {
public:
    FirstLevelOnly() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<FirstLevelOnly>&) {}

protected:
    void OnCreated() override;
};

}  // namespace game::ui
