// RecordText: a line of the complete panel that shows one of the player's records (LevelRecords)
// each time the panel is shown: the level's best car price ("BEST $2.05K") or the cash collected
// over all levels ("TOTAL $12.3K"), after its _prefix. When this completion beat the level's
// stored best, a best-price line shows the best it beat and, _stampDelay seconds later (once the
// price has counted up), its _newBestStamp over it; otherwise the stamp stays hidden (the first
// completion of a level sets the best without one). Before a completion it shows nothing new.
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"

namespace game::ui {

enum class RecordKind { BestPrice, LifetimeCash };

}  // namespace game::ui

namespace engine {
template <>
struct EnumNames<game::ui::RecordKind> {
    static constexpr bool kHasNames = true;
    static std::vector<std::pair<const char*, game::ui::RecordKind>> names() {
        return {{"bestPrice", game::ui::RecordKind::BestPrice}, {"lifetimeCash", game::ui::RecordKind::LifetimeCash}};
    }
};
}  // namespace engine

namespace game::ui {

class RecordText : public engine::Component {
public:
    RecordText() { SkipFrameUpdates(); }

    static void Describe(engine::TypeBuilder<RecordText>& t) {
        t.Field("_record", &RecordText::_record)
            .Field("_prefix", &RecordText::_prefix)
            .Field("_newBestStamp", &RecordText::_newBestStamp)
            .Field("_stampDelay", &RecordText::_stampDelay);
    }

protected:
    void OnEnabled() override;

private:
    engine::Routine ShowStampRoutine();

    RecordKind _record = RecordKind::BestPrice;
    std::string _prefix;
    engine::Ref<engine::GameObject> _newBestStamp;
    float _stampDelay = 0;
};

}  // namespace game::ui
