// CarCollision: the car's side of a gate contact. When the car's trigger volume meets an object
// tagged "Gate" that carries a gate, it switches the car's collider off for 0.3 s of game time
// and makes a gate act. While the collider is off the car touches nothing, so one pass through
// a gate acts once.
//
// Gates side by side (a pair of parts gates) are one choice: the car takes the gate of the row it
// overlaps most, across the gates' width. A car straddling the two about evenly (its middle
// within kStraddleTie / 2 of the line between them, where the posts stand) takes the one worth
// less, so that driving down the middle of a pair is never the best line. The other gates of the
// row are passed by: they fold down into the road over kFoldTime and go, and meeting them again
// as the collider comes back on does nothing.
//
// It sits on the object that carries the car's collider (the steering object, which moves
// sideways with the car) and finds that collider at creation. Note that the pause also covers
// cash and nitro met in those 0.3 s: the same collider is the car's only contact volume.
#pragma once

#include <vector>

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "engine/routine/routine.h"

namespace game {

namespace gates {
class IGate;
}

class CarCollision : public engine::Component {
public:
    // How long the car's collider stays off after a gate.
    static constexpr float COLLIDER_PAUSE = 0.3f;
    // Overlaps across the width closer than this (metres) count as even.
    static constexpr float kStraddleTie = 0.3f;
    // How far along the road (metres, from the car's volume) a gate still stands in the same row
    // as the one met: on a bend the car's corner reaches one gate of a pair a frame before the
    // other.
    static constexpr float kRowDepth = 1.0f;
    // Seconds a gate passed by takes to fold away.
    static constexpr float kFoldTime = 0.25f;

    // How much of the gate's width (metres) the car's volume covers, or a negative value when the
    // gate is not in the row the car is crossing.
    static float WidthOverlap(const engine::WorldShape& car, const engine::WorldShape& gate);

    static void Describe(engine::TypeBuilder<CarCollision>&) {}

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    struct Candidate {
        engine::Collider* collider;
        gates::IGate* gate;
        float overlap;
    };

    // The gates of the row the car is crossing, `met` among them.
    void GatherRow(engine::Collider& met, gates::IGate& metGate, std::vector<Candidate>& out);
    static const Candidate& Choose(const std::vector<Candidate>& row);
    void PassBy(engine::GameObject& gate);
    bool WasPassedBy(const engine::GameObject& gate);
    engine::Routine ToggleCollider();

    engine::Ref<engine::Collider> _collider;
    // Gates left standing beside the one taken, for as long as they stand.
    std::vector<engine::Ref<engine::GameObject>> passedBy_;
    std::vector<engine::Collider*> found_;
    std::vector<Candidate> row_;
};

}  // namespace game
