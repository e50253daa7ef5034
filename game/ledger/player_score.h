// PlayerScore: the level's score. It starts every level at 0 in the ledger's "Score" entry, adds
// the value of every cash pickup the car collects and tells the UIManager, whose OnScoreUpdate
// makes the score panel rewrite its label.
#pragma once

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"

namespace game {

class PlayerScore : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PlayerScore>&) {}

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void Cash_OnCashCollection(float value);
    void GateEntryOperation(float price);

    engine::Subscriptions subscriptions_;
};

}  // namespace game
