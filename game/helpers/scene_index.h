// Build indexes of the game's fixed scenes. GAME is the first level scene; the later level
// scenes follow it without names, up to the last scene of the build.
#pragma once

namespace game::helpers {

enum class SceneIndex : int {
    LOADING = 1,  // no game code loads it; the runtime opens index 0, the start-up scene (content/README.md)
    SPLASH = 2,
    UI = 3,       // the overlay, added to every level scene
    GAME = 4,
};

}  // namespace game::helpers
