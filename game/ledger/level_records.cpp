/*
 * Turns a level's completion into stored records: the event subscribed in OnStart makes Record
 * read the old values, work out the outcome and write it back, and one static Outcome holds the
 * result for later readers.
 */
#include "game/ledger/level_records.h"

#include <cmath>
#include <limits>

#include "engine/runtime/runtime.h"
#include "engine/settings/settings_store.h"
#include "game/helpers/const_utils.h"
#include "game/ledger/inventory.h"
#include "game/managers/game_manager.h"
#include "tools/extensions/component_extensions.h"

namespace game {

namespace {
// A ledger amount as whole dollars, within the store's integers.
int Dollars(double amount) {
    constexpr double kMax = double(std::numeric_limits<int>::max());
    constexpr double kMin = double(std::numeric_limits<int>::min());
    // Tested first because fmax drops a NaN operand, which would turn NaN into the smallest int.
    if (!(amount == amount)) return 0;  // NaN
    return int(std::lround(std::fmin(kMax, std::fmax(kMin, amount))));
}
}  // namespace

std::string LevelRecords::BestPriceKey(int buildIndex) { return BEST_PRICE_PREFIX + std::to_string(buildIndex); }

LevelRecords::Outcome LevelRecords::Record(engine::SettingsStore& store, int buildIndex, float price, float cash) {
    Outcome o;
    o.valid = true;
    o.price = Dollars(price);
    const std::string key = BestPriceKey(buildIndex);
    o.hadBest = store.HasKey(key);
    o.previousBest = store.GetInt(key);
    // A first completion sets best but not newBest, and an equal price beats nothing. With 1200
    // stored, 1500 gives newBest and best 1500; 900 keeps 1200 and leaves the key unwritten.
    o.newBest = o.hadBest && o.price > o.previousBest;
    o.best = o.hadBest && !o.newBest ? o.previousBest : o.price;
    // Cash never takes the total down; a corrupt negative total starts again from nothing.
    const double before = std::fmax(0.0, double(store.GetInt(LIFETIME_CASH)));
    // Summed as double, so the total can pass the int range before Dollars caps it.
    o.lifetimeCash = Dollars(before + std::fmax(0.0, double(cash)));
    engine::SettingsStore::Batch batch(store);
    if (!o.hadBest || o.newBest) store.SetInt(key, o.best);
    store.SetInt(LIFETIME_CASH, o.lifetimeCash);
    return o;
}

LevelRecords::Outcome& LevelRecords::LastOutcome() {
    static Outcome last;
    return last;
}

// The static outlives the component, so without this reset the previous level's outcome would
// still read as valid.
void LevelRecords::OnCreated() { LastOutcome() = Outcome{}; }

void LevelRecords::OnStart() {
    using managers::GameManager;
    if (tools::extensions::ComponentExtensions::IsNotNull(GameManager::Instance(), "GameManager", nullptr))
        subscriptions_.Add<&LevelRecords::GameManager_OnLevelComplete>(GameManager::Instance()->OnLevelComplete, this);
}

void LevelRecords::GameManager_OnLevelComplete() {
    LastOutcome() = Record(runtime().Settings(), runtime().ActiveSceneBuildIndex(), Inventory::GetValue(helpers::ConstUtils::PRICE),
                    Inventory::GetValue(helpers::ConstUtils::SCORE));
}

TUNERUN_COMPONENT(LevelRecords, "LevelRecords");

}  // namespace game
