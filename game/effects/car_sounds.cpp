/*
 * Turns game events into one-shot sounds and keeps a continuous engine note up to date. OnStart
 * finds the audio service, defines the sound bank and looks up the two controllers that the later
 * calls read. Event handlers go through Play, directly or by way of PlayBeside, which adds a pan.
 * OnUpdate smooths the steering and nitro state, passes it to EngineNote and hands the result to
 * the service. Without an audio service the handlers still run, but nothing is heard.
 */
#include "game/effects/car_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_service.h"
#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "game/finales/car_gear.h"
#include "game/finales/drag_race_trigger.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "tools/helpers/sound_utils.h"

namespace game {

namespace {
// Clinks closer together than this make one run.
constexpr double kCashRunGap = 0.6;
// A run climbs a semitone a clink, for at most an octave.
constexpr int kCashRunSteps = 12;
// The twelfth root of two: twelve steps multiply to about 2, which is one octave.
constexpr float kSemitone = 1.0594631f;
// The steering's sideways speed at which a swerve loads the engine fully (m/s): a quick thumb.
constexpr float kFullSwerve = 9.0f;
// Seconds for the nitro's lift to come in, and to go.
constexpr float kNitroIn = 0.25f, kNitroOut = 0.5f;
// The throttle's wander: two slow wobbles of the pitch, a fraction of it each.
constexpr float kWanderA = 0.012f, kWanderHzA = 0.7f, kWanderB = 0.006f, kWanderHzB = 2.3f;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

// With the default values, a speed of 12.5 against a top of 25 gives ratio 0.5, so 92.5 Hz at
// level 0.32. At 40 the ratio stops at 1.3: the pitch reaches 168.5 Hz while the level stays at
// 0.42. A top speed of zero or less gives the idle note instead of a division by zero.
engine::Vec2 CarSounds::EngineNoteFor(float speed) const {
    const float ratio = _topNoteSpeed > 0 ? std::clamp(speed / _topNoteSpeed, 0.0f, 1.3f) : 0.0f;
    return {_idleNoteHz + (_topNoteHz - _idleNoteHz) * ratio,
            _idleLevel + (_driveLevel - _idleLevel) * std::min(ratio, 1.0f)};
}

// Depends only on its arguments and the tuning fields, so the same inputs give the same note. The
// caller does the smoothing of sideSpeed and nitro.
CarSounds::Note CarSounds::EngineNote(float speed, float sideSpeed, float side, float nitro, double time) const {
    const engine::Vec2 base = EngineNoteFor(speed);
    // The direction of the swerve is dropped: 4.5 m/s to either side gives 0.5, which by default
    // is 3% more pitch and 0.04 more level.
    const float swerve = std::clamp(std::abs(sideSpeed) / kFullSwerve, 0.0f, 1.0f);
    const float boost = std::clamp(nitro, 0.0f, 1.0f);
    const float wander = 1 + kWanderA * float(std::sin(kTwoPi * kWanderHzA * time)) + kWanderB * float(std::sin(kTwoPi * kWanderHzB * time));
    Note n;
    // The effects multiply, so each shifts the note by the same musical interval at any speed. By
    // default, top speed with a full swerve and full nitro gives 140 * 1.06 * 1.18, about 175 Hz,
    // and the wander moves that by at most 1.8% either way.
    n.hz = base.x * (1 + _steerPitch * swerve) * (1 + (_nitroPitch - 1) * boost) * wander;
    n.level = (base.y + _steerLevel * swerve) * (1 + 0.2f * boost);
    n.pan = std::clamp(side, -1.0f, 1.0f) * _enginePan;
    return n;
}

float CarSounds::Side() const {
    const controllers::RunnerController* s = steering_.Get();
    // A band without width would divide by zero below, so it counts as the middle, as does missing
    // steering.
    if (!s || s->HorizontalRange() <= 0) return 0;
    return std::clamp(s->transform().LocalPosition().x / s->HorizontalRange(), -1.0f, 1.0f);
}

// The path follower is searched for among the parents and the steering among the children, so this
// component has to sit between them in the hierarchy or on the same object. If the follower is
// missing, the engine note stays at its standing pitch.
void CarSounds::OnStart() {
    audio_ = runtime().Find<engine::AudioService>();
    if (audio_) sounds_ = SoundBank::DefineAll(*audio_);
    tools::helpers::SoundUtils::ApplySoundStatus();
    follower_ = gameObject().GetComponentInParent<controllers::PathFollowController>();
    steering_ = gameObject().GetComponentInChildren<controllers::RunnerController>();
    // Starting from the real position keeps the first frame from reading the car's offset as a
    // sudden swerve.
    if (const controllers::RunnerController* s = steering_.Get()) lastX_ = s->transform().LocalPosition().x;

    subscriptions_.Add<&CarSounds::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry, this);
    subscriptions_.Add<&CarSounds::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&CarSounds::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
    subscriptions_.Add<&CarSounds::PaintGate_OnPaintGateEntry>(gates::PaintGate::OnPaintGateEntry, this);
    subscriptions_.Add<&CarSounds::Cash_OnCashCollection>(Cash::OnCashCollection, this);
    subscriptions_.Add<&CarSounds::NOS_OnNOSCollection>(NOS::OnNOSCollection, this);
    subscriptions_.Add<&CarSounds::DragRaceTrigger_OnDragRacePreparation>(DragRaceTrigger::OnDragRacePreparation, this);
    subscriptions_.Add<&CarSounds::DragRaceTrigger_OnDragRaceStart>(DragRaceTrigger::OnDragRaceStart, this);
    subscriptions_.Add<&CarSounds::CarGear_OnGearShift>(CarGear::OnGearShift, this);
    subscriptions_.Add<&CarSounds::GarageLine_OnGarageLineCross>(GarageLineTrigger::OnGarageLineCross, this);
    subscriptions_.Add<&CarSounds::DriftTrigger_OnDrifting>(DriftTrigger::OnDrifting, this);
    subscriptions_.Add<&CarSounds::DriftTrigger_OnDriftingComplete>(DriftTrigger::OnDriftingComplete, this);
}

void CarSounds::OnUpdate() {
    if (!audio_) return;
    const engine::Time& time = runtime().GetTime();
    const float dt = time.deltaTime;
    // The time left is a plain countdown, while the blend follows it as a ramp: it rises fully in
    // 0.25 s while time is left and falls in 0.5 s afterwards. A boost shorter than 0.25 s
    // therefore turns back before reaching its full lift.
    nitroLeft_ = std::max(0.0f, nitroLeft_ - dt);
    const float nitroStep = nitroLeft_ > 0 ? dt / kNitroIn : -dt / kNitroOut;
    nitroBlend_ = std::clamp(nitroBlend_ + nitroStep, 0.0f, 1.0f);
    if (const controllers::RunnerController* s = steering_.Get()) {
        const float x = s->transform().LocalPosition().x;
        // A frame with no elapsed time has no speed to measure; follow is then 0 too, so the
        // smoothed value holds.
        const float speed = dt > 0 ? (x - lastX_) / dt : 0.0f;
        lastX_ = x;
        // About a tenth of a second to follow: the thumb's jitter does not rattle the note.
        const float follow = std::min(1.0f, dt / 0.1f);
        // At 60 frames a second this closes about a sixth of the gap each frame. The cap at 1
        // makes a frame longer than 0.1 s land on the measured speed instead of overshooting it.
        sideSpeed_ += (speed - sideSpeed_) * follow;
    }
    const controllers::PathFollowController* car = follower_.Get();
    const Note note = EngineNote(car ? car->CurrentSpeed() : 0.0f, sideSpeed_, Side(), nitroBlend_, time.time);
    audio_->SetEngineNote(note.hz, note.level, note.pan);
}

// The note is otherwise set only in OnUpdate, so it must be brought to zero here when the updates
// end.
void CarSounds::OnDisabled() {
    if (audio_) audio_->SetEngineNote(0, 0);
}

void CarSounds::OnDestroyed() {
    if (audio_) audio_->SetEngineNote(0, 0);
}

// The enum's value is the index into sounds_, so the order of GameSound has to match the order in
// which DefineAll fills the array.
void CarSounds::Play(GameSound sound, float gain, float pitch, float pan) {
    if (audio_) audio_->Play(sounds_[size_t(sound)], gain, pitch, pan);
}

// Halfway to the right edge, Side() is 0.5, and the default _sidePan makes that a pan of 0.35.
void CarSounds::PlayBeside(GameSound sound, float gain, float pitch) { Play(sound, gain, pitch, Side() * _sidePan); }

void CarSounds::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    PlayBeside(GameSound::GoodGate);
}

void CarSounds::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) {
    PlayBeside(GameSound::BadGate);
}

void CarSounds::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float price, int) {
    PlayBeside(GameSound::Decal);
    // A price of zero counts as good. The lower gain keeps this second sound beneath the snap.
    PlayBeside(price < 0 ? GameSound::BadGate : GameSound::GoodGate, 0.7f);
}

void CarSounds::PaintGate_OnPaintGateEntry(engine::Color, engine::Color, float) { PlayBeside(GameSound::Paint); }

void CarSounds::Cash_OnCashCollection(float) {
    const double now = runtime().GetTime().time;
    // The gap is measured from the previous clink, not from the start of the run. Clinks at 2.0,
    // 2.4, 2.9 and 4.0 s give steps 0, 1, 2 and 0; the third sounds at about 1.12 times the pitch.
    cashRun_ = now - lastCashTime_ < kCashRunGap ? std::min(cashRun_ + 1, kCashRunSteps) : 0;
    lastCashTime_ = now;
    float pitch = 1;
    for (int i = 0; i < cashRun_; ++i) pitch *= kSemitone;
    PlayBeside(GameSound::Cash, 0.8f, pitch);
}

void CarSounds::NOS_OnNOSCollection(float duration, float, float) {
    // Overlapping boosts do not add up: with 1.5 s left, a pickup of 2 s leaves 2 s, and a shorter
    // one never cuts the current boost.
    nitroLeft_ = std::max(nitroLeft_, duration);
    PlayBeside(GameSound::Nitro);
}

void CarSounds::DragRaceTrigger_OnDragRacePreparation(const engine::Action&) {
    engine::StartRoutine(*this, CountdownBeepRoutine());
}

// The start lights come on a second apart from the moment the car enters the strip; a beep each.
engine::Routine CarSounds::CountdownBeepRoutine() {
    for (int i = 0; i < 3; ++i) {
        Play(GameSound::CountdownBeep);
        // No wait follows the last beep, so the routine ends there; the "go" comes from the race's
        // own start event.
        if (i < 2) co_await engine::WaitSeconds(1);
    }
}

void CarSounds::DragRaceTrigger_OnDragRaceStart() { Play(GameSound::CountdownGo); }

void CarSounds::CarGear_OnGearShift(int, const engine::Action&, const engine::Action&, const engine::Action&) {
    Play(GameSound::Shift);
}

void CarSounds::GarageLine_OnGarageLineCross() { Play(GameSound::GarageDoor); }

void CarSounds::DriftTrigger_OnDrifting(const engine::Vec3&, const engine::Vec3&, const engine::Action&) {
    Play(GameSound::Drift);
}

void CarSounds::DriftTrigger_OnDriftingComplete() { Play(GameSound::Confetti); }

// Keeps the loaded tuning within what the note's arithmetic needs: a pitch factor of zero, for
// instance, would pull the note to 0 Hz at full boost. Since Side() stays within -1 to 1, pan
// widths from 0 to 1 keep each pan in that range too.
void CarSounds::CheckLoaded(const engine::LoadContext& ctx, const std::string& where) const {
    if (_idleNoteHz <= 0 || _topNoteHz <= 0) ctx.Error(where + "._topNoteHz", "the engine note's pitches are above 0 Hz");
    if (_topNoteSpeed <= 0) ctx.Error(where + "._topNoteSpeed", "the speed of the top note is above 0");
    if (_nitroPitch <= 0) ctx.Error(where + "._nitroPitch", "the nitro's pitch factor is above 0");
    if (_steerPitch < 0 || _steerLevel < 0) ctx.Error(where + "._steerPitch", "a swerve does not lower the engine note");
    if (_enginePan < 0 || _enginePan > 1 || _sidePan < 0 || _sidePan > 1)
        ctx.Error(where + "._sidePan", "the places between the speakers are from 0 to 1");
}

TUNERUN_COMPONENT(CarSounds, "CarSounds");

}  // namespace game
