/*
 * Keeps a follower's distance matched to its road: Attach stores pointers to the follower and its
 * distance, which the road's change callback and Travel both write through, so Attach must come
 * before Travel.
 */
#include "game/helpers/road_mover.h"

#include "engine/object/game_object.h"
#include "tools/extensions/component_extensions.h"

namespace game::controllers {

void RoadMover::Attach(const engine::Ref<engine::RoadPath>& path, engine::Component& follower, float& distance) {
    follower_ = &follower;
    distance_ = &distance;
    if (!tools::extensions::ComponentExtensions::IsNotNull(path, "RoadPath", &follower.gameObject())) return;
    path_ = path;
    // The callback captures this mover, so it has to be removed before the mover dies.
    listener_ = path_->AddChangedListener([this] {
        if (engine::RoadPath* p = path_.Get()) *distance_ = p->GetClosestDistanceAlongPath(follower_->transform().Position());
    });
}

void RoadMover::Detach() {
    if (listener_ >= 0 && path_) path_->RemoveChangedListener(listener_);
    listener_ = -1;
}

void RoadMover::Travel(engine::RoadPath& path, float speed, float dt, engine::EndOfPathMode mode) {
    *distance_ += speed * dt;
    path.PlaceAtDistance(follower_->transform(), *distance_, mode);
}

}  // namespace game::controllers
