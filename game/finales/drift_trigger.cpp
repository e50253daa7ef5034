#include "game/finales/drift_trigger.h"

#include "game/managers/game_manager.h"

namespace game {

void DriftTrigger::OnPlayerEntered(engine::Collider&) {
    if (OnDrifting.HasSubscribers()) {
        // The action holds the zone by a checked reference: a zone gone before the car parks
        // shows no confetti.
        engine::Ref<DriftTrigger> self(this);
        OnDrifting.Raise(_carPosition, _carRotation, engine::Action([self] {
                             if (DriftTrigger* zone = self.Get()) zone->PlayConfettiEffect();
                         }));
    }
    if (OnDriftingCameraAngle.HasSubscribers()) OnDriftingCameraAngle.Raise(_levelCompleteFollowOffset, _transitionDuration);
    // Level scenes always have a GameManager; a drift zone anywhere else only drifts.
    if (managers::GameManager* gm = managers::GameManager::Instance().Get()) gm->LevelComplete();
}

void DriftTrigger::PlayConfettiEffect() {
    OnDriftingComplete.Raise();
    for (const auto& confetti : _confettiArray)
        if (engine::GameObject* o = confetti.Get()) o->SetActive(true);
}

void DriftTrigger::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_transitionDuration < 0 || _transitionDuration > 10)
        ctx.Error(where + "._transitionDuration", "the camera swing takes 0 to 10 seconds");
}

TUNERUN_COMPONENT(DriftTrigger, "DriftTrigger");

}  // namespace game
