// The game's shared constants: settings keys, object tags, ledger entry names and the
// steering and drift thresholds.
#pragma once

namespace game::helpers {

class ConstUtils {
public:
    // Settings keys.
    static constexpr const char* TOTAL_SCENE_COUNT = "TotalSceneCount";
    static constexpr const char* FIRST_LEVEL_SCENE_INDEX = "FirstLevelSceneIndex";
    // 0 until the game has been launched once, then 1 for good: 1 means "not the first launch".
    static constexpr const char* FIRST_TIME_PLAYING = "FirstTimePlaying";
    static constexpr const char* LAST_PLAYED_SCENE_INDEX = "LastPlayedSceneIndex";
    static constexpr const char* IN_GAME_LEVEL_COUNT = "InGameLevelCount";

    // Object tags.
    static constexpr const char* PLAYER_TAG = "Player";
    static constexpr const char* GATE_TAG = "Gate";

    // Ledger entries (Inventory).
    static constexpr const char* PRICE = "Price";
    static constexpr const char* SCORE = "Score";

    // Steering tilt thresholds: the keyboard axis, and touch movement in pixels.
    static constexpr float KEYBOARD_ROTATION_THRESHOLD = 0.1f;
    static constexpr float MOBILE_ROTATION_THRESHOLD = 5.0f;
    // How close to the parking heading, in degrees, the drifting car must come.
    static constexpr float CAR_DRIFTING_TOLERANCE = 5.0f;
};

}  // namespace game::helpers
