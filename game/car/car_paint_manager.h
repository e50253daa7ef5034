// CarPaintManager: the car's current body and parts colours. It sits on the car's build object
// beside CarPartsManager and CarPartSwap; every CarPainter two levels below reads it when it is
// switched on, so a part that shows up after a paint gate wears the latest parts colour at once.
// A paint gate sets both colours here immediately; the painters blend towards them on their own.
#pragma once

#include "engine/core/math.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"

namespace game {

class CarPaintManager : public engine::Component {
public:
    CarPaintManager() { SkipFrameUpdates(); }

    const engine::Color& GetBodyColor() const { return _bodyColor; }
    const engine::Color& GetPartsColor() const { return _partsColor; }

    static void Describe(engine::TypeBuilder<CarPaintManager>& t) {
        t.Field("_bodyColor", &CarPaintManager::_bodyColor).Field("_partsColor", &CarPaintManager::_partsColor);
    }

protected:
    void OnStart() override;

private:
    void PaintGate_OnPaintGateEntry(const engine::Color& bodyColor, const engine::Color& partsColor, float paintDuration);

    engine::Color _bodyColor{1, 1, 1, 1};
    engine::Color _partsColor{0.5f, 0.5f, 0.5f, 1};

    engine::Subscriptions subscriptions_;
};

}  // namespace game
