// LevelRecords: what the player keeps from level to level, in the settings store. When a level is
// completed it compares the car's final price with the best price the player ever finished that
// level with ("BestPrice<build index>") and keeps the higher one, and it adds the cash collected
// to the player's lifetime cash ("LifetimeCash"); both in one write, so a kill keeps both or
// neither. The complete panel reads the outcome (Last) to show BEST and NEW BEST.
//
// It sits in every level scene (beside PlayerScore) and answers GameManager.OnLevelComplete,
// which is raised before the progress is saved and before the complete panel shows. The amounts
// are kept as whole dollars; the lifetime cash stops at the largest integer instead of wrapping.
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"

namespace engine {
class SettingsStore;
}

namespace game {

class LevelRecords : public engine::Component {
public:
    static constexpr const char* BEST_PRICE_PREFIX = "BestPrice";
    static constexpr const char* LIFETIME_CASH = "LifetimeCash";

    // What a completion made of the records.
    struct Outcome {
        bool valid = false;         // a level was completed since this level scene was made
        int price = 0;              // the car's final price
        bool hadBest = false;       // a best price was stored before
        int previousBest = 0;       // ... and it was this
        int best = 0;               // the best price now
        bool newBest = false;       // the price beat a stored best
        int lifetimeCash = 0;       // all the cash collected, this level included
    };

    static std::string BestPriceKey(int buildIndex);
    // Keeps the records of a completion of level `buildIndex` with `price` and `cash`, in one write.
    static Outcome Record(engine::SettingsStore& store, int buildIndex, float price, float cash);
    // The outcome of this level scene's completion (not valid before it).
    static const Outcome& Last() { return LastOutcome(); }

    static void Describe(engine::TypeBuilder<LevelRecords>&) {}

protected:
    void OnCreated() override;
    void OnStart() override;

private:
    void GameManager_OnLevelComplete();

    static Outcome& LastOutcome();

    engine::Subscriptions subscriptions_;
};

}  // namespace game
