// CarSounds: what the player hears, on the player's car. It answers the game's events with the
// sound bank's sounds (a chime at a good parts gate, a buzz at a bad one, a snap at a decal gate
// with the chime or the buzz by the sign of its price, a spray at a paint gate, a clink per cash
// pickup, a whoosh for nitro, the drag race's three beeps a second apart and its "go", a click
// per gear shift, the garage door, the drift's squeal and the confetti's pops). Gates and pickups
// sound from their side of the road: the car is on that side when it meets them, so they are
// panned by its place in the steering band (`_sidePan` at the band's edge).
//
// Every frame it sets the engine note: from the car's speed on the road, `_idleNoteHz` standing
// still, rising in a straight line to `_topNoteHz` at `_topNoteSpeed` and a little beyond for a
// faster car; a swerve loads it (up to `_steerPitch` higher and `_steerLevel` louder at the
// steering's full sideways speed), a nitro boost lifts it `_nitroPitch` times higher (gliding in
// and out), the throttle wanders a little so a straight is no flat drone, and the note follows
// the car across the speakers (`_enginePan` at the band's edge). When the car goes, it stops.
//
// It follows the sound switch (tools/helpers/sound_utils.h) from its start on.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/data/texture_asset.h"
#include "engine/data/type_info.h"
#include "engine/core/action.h"
#include "engine/event/subscription.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "game/parts/part_name.h"
#include "game/controllers/path_follow_controller.h"
#include "game/controllers/runner_controller.h"
#include "game/parts/part_variant.h"
#include "game/effects/sound_bank.h"
#include "game/parts/decal_position.h"

namespace engine {
class AudioService;
}

namespace game {

class CarSounds : public engine::Component {
public:
    // The engine note for a car going at `speed`, without the nitro: (pitch in Hz, level).
    engine::Vec2 EngineNoteFor(float speed) const;

    struct Note {
        float hz = 0, level = 0, pan = 0;
    };
    // The whole engine note: for a car at `speed`, moving sideways at `sideSpeed` m/s, at `side`
    // of its steering band (-1 .. 1), with the nitro blended in by `nitro` (0 .. 1), `time`
    // seconds into the run (the throttle's wander).
    Note EngineNote(float speed, float sideSpeed, float side, float nitro, double time) const;

    static void Describe(engine::TypeBuilder<CarSounds>& t) {
        t.Field("_idleNoteHz", &CarSounds::_idleNoteHz)
            .Field("_topNoteHz", &CarSounds::_topNoteHz)
            .Field("_topNoteSpeed", &CarSounds::_topNoteSpeed)
            .Field("_idleLevel", &CarSounds::_idleLevel)
            .Field("_driveLevel", &CarSounds::_driveLevel)
            .Field("_nitroPitch", &CarSounds::_nitroPitch)
            .Field("_steerPitch", &CarSounds::_steerPitch)
            .Field("_steerLevel", &CarSounds::_steerLevel)
            .Field("_enginePan", &CarSounds::_enginePan)
            .Field("_sidePan", &CarSounds::_sidePan)
            .Check(&CarSounds::CheckLoaded);
    }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    // A sound of the road (a gate, a pickup), from the car's side of it.
    void PlayBeside(GameSound sound, float gain = 1, float pitch = 1);
    // A sound of the whole scene (the finales), in the middle.
    void Play(GameSound sound, float gain = 1, float pitch = 1, float pan = 0);
    // The car's place in its steering band, -1 (left edge) .. 1 (right edge); 0 without steering.
    float Side() const;
    void CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const;
    engine::Routine CountdownBeepRoutine();

    void GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);
    void BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float);
    void DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float price, int);
    void PaintGate_OnPaintGateEntry(engine::Color, engine::Color, float);
    void Cash_OnCashCollection(float);
    void NOS_OnNOSCollection(float duration, float, float);
    void DragRaceTrigger_OnDragRacePreparation(const engine::Action&);
    void DragRaceTrigger_OnDragRaceStart();
    void CarGear_OnGearShift(int, const engine::Action&, const engine::Action&, const engine::Action&);
    void GarageLine_OnGarageLineCross();
    void DriftTrigger_OnDrifting(const engine::Vec3&, const engine::Vec3&, const engine::Action&);
    void DriftTrigger_OnDriftingComplete();

    float _idleNoteHz = 45;
    float _topNoteHz = 140;
    float _topNoteSpeed = 25;
    float _idleLevel = 0.22f;
    float _driveLevel = 0.42f;
    float _nitroPitch = 1.18f;
    float _steerPitch = 0.06f;
    float _steerLevel = 0.08f;
    float _enginePan = 0.35f;
    float _sidePan = 0.7f;

    engine::AudioService* audio_ = nullptr;
    engine::Ref<controllers::PathFollowController> follower_;
    engine::Ref<controllers::RunnerController> steering_;
    float lastX_ = 0;
    float sideSpeed_ = 0;  // smoothed
    float nitroBlend_ = 0;
    std::array<int, kGameSoundCount> sounds_{};
    float nitroLeft_ = 0;
    // Cash comes in quick runs: each clink of a run a little higher, back to the first after a pause.
    int cashRun_ = 0;
    double lastCashTime_ = -10;

    engine::Subscriptions subscriptions_;
};

}  // namespace game
