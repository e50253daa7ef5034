// LevelNumberText: the "LEVEL N" label of the start screen, N the player's level count
// ("InGameLevelCount", 1 on a first launch), which keeps growing when the levels wrap around.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game::ui {

class LevelNumberText : public engine::Component {
public:
    LevelNumberText() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<LevelNumberText>&) {}

protected:
    void OnStart() override;
};

}  // namespace game::ui
