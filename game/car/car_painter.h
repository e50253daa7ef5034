// CarPainter: colours and decals on one painted renderer of the car, through the
// MaterialPropertyOverride beside it (always its entry 0).
//
// Whenever it is switched on it takes the colour of the CarPaintManager two levels up: the parts
// colour if its object is a car part (carries a CarPart), the body colour otherwise. A paint gate
// blends "_Color" from where it is to the gate's colour over the gate's paint duration and ends
// exactly on it. A decal gate puts its texture on the side ("_DecalTex", tinted by "_DecalColor")
// or the top ("_DecalTex2", "_DecalColor2") and blinks the tint off and on, 0.2 s a blink, ending
// shown. Renderers whose entry lacks a property are left as they are, so every painter of the car
// can answer every gate.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "game/car/car_paint_manager.h"
#include "game/parts/decal_position.h"
#include "tools/helpers/material_property_override.h"

namespace game {

class CarPainter : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CarPainter>& t) {
        t.Field("_carPaintManager", &CarPainter::_carPaintManager)
            .Field("_materialPropertyOverride", &CarPainter::_materialPropertyOverride);
    }

    // A blend is running.
    bool IsBlending() const { return _canUpdatePaint; }

protected:
    void OnEnabled() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void PaintGate_OnPaintGateEntry(const engine::Color& bodyColor, const engine::Color& partsColor, float paintDuration);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset* decal, gates::DecalPosition decalPosition, float price,
                                    int blinkAmount);

    void ApplyInitialColor();
    void Paint(const std::string& propertyName, const engine::Color& color);
    void SmoothPaint(const std::string& propertyName, const engine::Color& color, float duration);
    void UpdatePaint();
    // `propertyName` is one of the painter's own constant names, which outlive the routine.
    engine::Routine DecalRoutine(const std::string& propertyName, int blinkAmount);

    engine::Ref<CarPaintManager> _carPaintManager;
    engine::Ref<tools::helpers::MaterialPropertyOverride> _materialPropertyOverride;
    bool _isCarPart = false;
    std::string _propertyName;
    engine::Color _initialColor{0, 0, 0, 0};
    engine::Color _targetColor{0, 0, 0, 0};
    float _totalTransitionTime = 0;
    float _currentTransitionTime = 0;
    bool _canUpdatePaint = false;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
