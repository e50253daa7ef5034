// IGate: what every gate does when the car drives into it. CarCollision finds the gate on the
// collider it touched (by this interface) and calls it, once per pass; of two gates side by side
// that the car straddles about evenly, it makes the one worth less act (PriceChange).
//
// Adding a kind of gate, step by step (the decal gate is a small one to copy):
//  1. The class: game/gates/<kind>_gate.{h,cpp}, a Component and an IGate. Its authored fields
//     in Describe, its static event (`static inline engine::Event<...> On<Kind>GateEntry
//     {"<Kind>Gate.On<Kind>GateEntry"}`, whose name the trace writes), raised by
//     PerformGateOperation, which then removes the gate's object if it acts only once;
//     PriceChange; TUNERUN_COMPONENT(<Kind>Gate, "<Kind>Gate") in the .cpp.
//  2. The prefab: content/prefabs/gates/<kind>_gate.json, its root tagged "Gate" with a trigger
//     BoxCollider as wide as the gate, the component, and an AutoplayGoal that tells the built-in
//     player whether to take it, avoid it or pass it by (game/autoplay/autoplay_goal.h).
//  3. The answers: the car's components that change with it subscribe to the event in OnStart
//     through their Subscriptions (the price in game/car/car_price, the part swap, the painters),
//     and so do the effects (game/effects: car_sounds for its sound, car_particle_effect for the
//     burst, gate_haptics for the buzz). Their order is the order they reach their first frame.
//  4. The levels: scripts/lay-out-track places it (a beat of the track), then run
//     scripts/make-levels, which writes content/scenes/level_*.json.
//  5. The map: scripts/events-map writes docs/events.md again (the test events_map.fresh fails
//     until it does).
//  6. The tests: the gate alone in tests/game/gates, the car's answers in tests/game/car, and a
//     level that meets it in tests/game/levels.
#pragma once

namespace game::gates {

class IGate {
public:
    virtual ~IGate() = default;
    // The gate tells the car what changes (by its static event); parts and decal gates then
    // remove themselves, the paint gate stays.
    virtual void PerformGateOperation() = 0;
    // The change to the car's price the gate makes (negative for a bad parts gate, 0 for paint).
    virtual float PriceChange() const = 0;
};

}  // namespace game::gates
