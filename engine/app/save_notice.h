// The notice that the player's progress could not be saved: when a save of the settings store
// fails (a full disk, a data folder gone read-only, a folder where settings.json goes), a short
// strip at the bottom of the screen says so for a few seconds, over the game and its panels. The
// store tries again at its next save (each save writes everything); a save that works takes the
// notice away. Made by the run for every game, in the overlay's own look (its navy panels, gold
// accent and white capitals), and kept across loads while it shows.
#pragma once

#include "engine/object/object.h"

namespace engine {

class Runtime;
class GameObject;

class SaveNotice {
public:
    // Unscaled seconds the notice stays after a failed save.
    static constexpr double kShowSeconds = 4.0;
    static constexpr const char* kTitle = "PROGRESS COULD NOT BE SAVED";
    static constexpr const char* kDetail = "THE GAME WILL TRY AGAIN";

    explicit SaveNotice(Runtime& runtime);
    // After a frame at unscaled time `now`: shows the notice for a save that failed since the
    // last call, takes it away when its time is up or a save has worked.
    void Update(double now);

private:
    void Show();
    void Hide();

    Runtime& runtime_;
    int seenFailures_ = 0;
    double hideAt_ = 0;
    Ref<GameObject> root_;
};

}  // namespace engine
