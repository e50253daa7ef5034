/*
 * Builds a layered synthesiser patch for each game sound and registers the patches with the audio
 * service. Each patch function starts its layers from Tone or Noise, which fill in the common
 * fields, and then overrides single fields for glides, filters and repeats. PatchOf and NameOf map
 * a GameSound to its patch and its name; DefineAll joins them and returns the ids in enum order.
 * The functions keep no state, so a sound yields the same patch each time it is asked for.
 */
#include "game/effects/sound_bank.h"

#include "engine/audio/audio_service.h"

namespace game {

using engine::Patch;
using engine::SynthLayer;
using engine::Wave;

namespace {

// Start and end pitch are set equal, so the tone is steady; a caller that wants a glide overrides
// endHz afterwards. Fields not named here, such as attack, hold and the filters, keep SynthLayer's
// defaults.
SynthLayer Tone(Wave wave, float gain, float hz, float delay, float decay, float length) {
    SynthLayer l;
    l.wave = wave;
    l.gain = gain;
    l.startHz = l.endHz = hz;
    l.delay = delay;
    l.decay = decay;
    l.length = length;
    return l;
}

// No pitch is set, as the two cutoffs shape the noise: what is left lies between highpassHz and
// lowpassHz, so the first should be the lower of the two.
SynthLayer Noise(float gain, float lowpassHz, float highpassHz, float attack, float hold, float decay, float length) {
    SynthLayer l;
    l.wave = Wave::Noise;
    l.gain = gain;
    l.lowpassHz = lowpassHz;
    l.highpassHz = highpassHz;
    l.attack = attack;
    l.hold = hold;
    l.decay = decay;
    l.length = length;
    return l;
}

// A bright major arpeggio (C6, E6, G6) with a soft octave shimmer.
Patch GoodGatePatch() {
    Patch p;
    // The three notes start 0.07 s apart but each lasts at least 0.45 s, so they overlap and ring
    // on as a chord. The shimmer enters with the last note, at twice the pitch of the first (2093
    // against 1046.5 Hz).
    p.layers[0] = Tone(Wave::Sine, 0.55f, 1046.5f, 0.00f, 0.16f, 0.45f);
    p.layers[1] = Tone(Wave::Sine, 0.50f, 1318.5f, 0.07f, 0.16f, 0.45f);
    p.layers[2] = Tone(Wave::Sine, 0.50f, 1568.0f, 0.14f, 0.22f, 0.55f);
    p.layers[3] = Tone(Wave::Triangle, 0.12f, 2093.0f, 0.14f, 0.12f, 0.40f);
    p.gain = 0.9f;
    p.seed = 11;
    return p;
}

// A crunch and a thud under a low, falling, slightly detuned buzz: a dent, then the groan.
Patch BadGatePatch() {
    Patch p;
    // The square and the saw start 6 Hz apart (150 and 156) and end 3 Hz apart (85 and 88), so the
    // beating between them slows as the buzz falls. Bringing them to one pitch would lose that
    // roughness.
    p.layers[0] = Tone(Wave::Square, 0.35f, 150, 0, 0.25f, 0.42f);
    p.layers[0].endHz = 85;
    p.layers[0].lowpassHz = 1400;
    p.layers[0].hold = 0.08f;
    p.layers[1] = Tone(Wave::Saw, 0.30f, 156, 0, 0.25f, 0.42f);
    p.layers[1].endHz = 88;
    p.layers[1].lowpassHz = 1800;
    p.layers[1].hold = 0.08f;
    p.layers[2] = Noise(0.5f, 2600, 250, 0.001f, 0.02f, 0.06f, 0.18f);
    p.layers[3] = Tone(Wave::Sine, 0.6f, 110, 0, 0.09f, 0.25f);
    p.layers[3].endHz = 45;
    p.gain = 0.85f;
    p.seed = 12;
    return p;
}

// A sticker slapped on: a quick rising snap and a puff.
Patch DecalPatch() {
    Patch p;
    p.layers[0] = Tone(Wave::Sine, 0.5f, 420, 0, 0.05f, 0.12f);
    p.layers[0].endHz = 1500;
    p.layers[1] = Noise(0.35f, 6000, 1200, 0.002f, 0, 0.025f, 0.08f);
    p.gain = 0.8f;
    p.seed = 13;
    return p;
}

// A spray can: bright hiss that swells and fades.
Patch PaintPatch() {
    Patch p;
    p.layers[0] = Noise(0.7f, 9000, 2500, 0.05f, 0.22f, 0.14f, 0.6f);
    p.layers[1] = Noise(0.25f, 2500, 600, 0.08f, 0.15f, 0.10f, 0.5f);
    p.layers[2] = Noise(0.3f, 4000, 1500, 0.001f, 0, 0.02f, 0.05f);  // the valve's click
    p.gain = 0.75f;
    p.seed = 14;
    return p;
}

// Two coins touching: inharmonic partials with a fast ring, struck twice, higher the second time.
Patch CashPatch() {
    Patch p;
    p.layers[0] = Tone(Wave::Sine, 0.45f, 2637, 0, 0.07f, 0.2f);
    p.layers[1] = Tone(Wave::Sine, 0.30f, 3951, 0, 0.05f, 0.2f);
    p.layers[2] = Tone(Wave::Sine, 0.18f, 5920, 0, 0.03f, 0.2f);
    // Only the three tones repeat; the noise tick in layer 3 marks the first strike alone. The
    // second strike comes 0.065 s later, about two semitones up and softer: the lowest partial
    // goes from 2637 to about 2959 Hz and its gain from 0.45 to 0.36.
    for (int i = 0; i < 3; ++i) {
        p.layers[size_t(i)].repeats = 2;
        p.layers[size_t(i)].interval = 0.065f;
        p.layers[size_t(i)].repeatPitch = 1.122f;
        p.layers[size_t(i)].repeatGain = 0.8f;
    }
    p.layers[3] = Noise(0.2f, 12000, 4000, 0.0005f, 0, 0.006f, 0.03f);
    p.gain = 0.7f;
    p.seed = 15;
    return p;
}

// Rushing air whose filter opens, over a rising growl.
Patch NitroPatch() {
    Patch p;
    p.layers[0] = Noise(0.8f, 350, 120, 0.25f, 0.15f, 0.3f, 0.95f);
    // The cutoff climbs from 350 to 7000 Hz over the layer, which turns a dull rush into a bright
    // one while the saw below rises from 70 to 260 Hz.
    p.layers[0].lowpassEndHz = 7000;
    p.layers[1] = Tone(Wave::Saw, 0.3f, 70, 0, 0.3f, 0.9f);
    p.layers[1].endHz = 260;
    p.layers[1].attack = 0.2f;
    p.layers[1].hold = 0.2f;
    p.layers[1].lowpassHz = 900;
    p.gain = 0.85f;
    p.seed = 16;
    return p;
}

// One recipe for both countdown sounds, so they differ only in pitch and length. The hold is a
// share of the length: 0.12 s of a 0.2 s beep, 0.3 s of a 0.5 s one. A fixed hold could outlast
// the short beep.
Patch BeepPatch(float hz, float length) {
    Patch p;
    p.layers[0] = Tone(Wave::Sine, 0.6f, hz, 0, 0.5f, length);
    p.layers[0].hold = length * 0.6f;
    p.layers[1] = Tone(Wave::Square, 0.12f, hz, 0, 0.5f, length);
    p.layers[1].hold = length * 0.6f;
    p.layers[1].lowpassHz = 3000;
    p.gain = 0.8f;
    p.seed = 17;
    return p;
}

// The gear lever: a dry click and a short thump.
Patch ShiftPatch() {
    Patch p;
    p.layers[0] = Noise(0.6f, 8000, 1500, 0.0005f, 0, 0.008f, 0.04f);
    // Delayed by 5 ms so that the click is heard first and the thump follows it.
    p.layers[1] = Tone(Wave::Sine, 0.6f, 190, 0.005f, 0.03f, 0.1f);
    p.layers[1].endHz = 60;
    p.gain = 0.8f;
    p.seed = 18;
    return p;
}

// A roller door going up: a rumble under a ratchet, and a clunk at the top.
Patch GarageDoorPatch() {
    Patch p;
    p.layers[0] = Noise(0.45f, 380, 40, 0.15f, 1.0f, 0.25f, 1.5f);
    SynthLayer ratchet = Tone(Wave::Triangle, 0.22f, 820, 0.05f, 0.008f, 0.03f);
    // Fifteen clicks 0.085 s apart from 0.05 s on put the last at 1.24 s, just before the clunk at
    // 1.35 s. The noise in layer 2 uses the same delay, count and interval so that it lands on
    // each click; change them together.
    ratchet.repeats = 15;
    ratchet.interval = 0.085f;
    ratchet.repeatPitch = 1.004f;
    p.layers[1] = ratchet;
    p.layers[2] = Noise(0.2f, 3000, 900, 0.001f, 0, 0.006f, 0.02f);
    p.layers[2].delay = 0.05f;
    p.layers[2].repeats = 15;
    p.layers[2].interval = 0.085f;
    p.layers[3] = Tone(Wave::Sine, 0.7f, 110, 1.35f, 0.08f, 0.3f);
    p.layers[3].endHz = 45;
    p.layers[4] = Noise(0.35f, 900, 60, 0.001f, 0, 0.05f, 0.2f);
    p.layers[4].delay = 1.35f;
    p.gain = 0.85f;
    p.seed = 19;
    return p;
}

// Tyres squealing as the car swings round.
Patch DriftPatch() {
    Patch p;
    // The squeal and the hiss under it share hold, decay and length, so they fade together.
    SynthLayer squeal = Tone(Wave::Triangle, 0.5f, 1150, 0, 0.35f, 1.3f);
    squeal.endHz = 980;
    squeal.attack = 0.12f;
    squeal.hold = 0.6f;
    squeal.vibratoHz = 9;
    squeal.vibratoDepth = 0.025f;
    squeal.lowpassHz = 2500;
    p.layers[0] = squeal;
    p.layers[1] = Noise(0.3f, 5000, 2000, 0.1f, 0.6f, 0.35f, 1.3f);
    p.gain = 0.8f;
    p.seed = 20;
    return p;
}

// Party poppers and the glitter that follows.
Patch ConfettiPatch() {
    Patch p;
    SynthLayer pop = Noise(0.7f, 5000, 500, 0.0005f, 0, 0.018f, 0.07f);
    pop.repeats = 4;
    pop.interval = 0.11f;
    pop.repeatGain = 0.8f;
    p.layers[0] = pop;
    SynthLayer thump = Tone(Wave::Sine, 0.45f, 160, 0, 0.025f, 0.08f);
    thump.endHz = 70;
    // Count, interval and gain step match the pop's, which gives each of the four pops its own
    // thump.
    thump.repeats = 4;
    thump.interval = 0.11f;
    thump.repeatGain = 0.8f;
    p.layers[1] = thump;
    SynthLayer sparkle = Tone(Wave::Sine, 0.22f, 2349, 0.08f, 0.06f, 0.14f);
    sparkle.repeats = 9;
    sparkle.interval = 0.075f;
    sparkle.repeatPitch = 1.06f;
    sparkle.repeatGain = 0.92f;
    p.layers[2] = sparkle;
    // The second sparkle copies the first and so keeps its count and interval, but starts 0.04 s
    // later and steps down in pitch (0.96) while the first steps up (1.06): the two interleave and
    // cross.
    SynthLayer sparkle2 = sparkle;
    sparkle2.startHz = sparkle2.endHz = 3136;
    sparkle2.delay = 0.12f;
    sparkle2.gain = 0.15f;
    sparkle2.repeatPitch = 0.96f;
    p.layers[3] = sparkle2;
    p.gain = 0.8f;
    p.seed = 21;
    return p;
}

}  // namespace

// The names are the keys DefineAll looks sounds up by, so they must differ: two sounds with one
// name would share an id. Count is not a sound and gets an empty name.
const char* SoundBank::NameOf(GameSound sound) {
    switch (sound) {
        case GameSound::GoodGate: return "gate.good";
        case GameSound::BadGate: return "gate.bad";
        case GameSound::Decal: return "gate.decal";
        case GameSound::Paint: return "gate.paint";
        case GameSound::Cash: return "cash";
        case GameSound::Nitro: return "nitro";
        case GameSound::CountdownBeep: return "countdown.beep";
        case GameSound::CountdownGo: return "countdown.go";
        case GameSound::Shift: return "shift";
        case GameSound::GarageDoor: return "garage.door";
        case GameSound::Drift: return "drift";
        case GameSound::Confetti: return "confetti";
        case GameSound::Count: break;
    }
    return "";
}

// The countdown's two sounds share BeepPatch; the "go" is 1.5 times as high and 2.5 times as long.
// Count yields a default patch.
Patch SoundBank::PatchOf(GameSound sound) {
    switch (sound) {
        case GameSound::GoodGate: return GoodGatePatch();
        case GameSound::BadGate: return BadGatePatch();
        case GameSound::Decal: return DecalPatch();
        case GameSound::Paint: return PaintPatch();
        case GameSound::Cash: return CashPatch();
        case GameSound::Nitro: return NitroPatch();
        case GameSound::CountdownBeep: return BeepPatch(660, 0.2f);
        case GameSound::CountdownGo: return BeepPatch(990, 0.5f);
        case GameSound::Shift: return ShiftPatch();
        case GameSound::GarageDoor: return GarageDoorPatch();
        case GameSound::Drift: return DriftPatch();
        case GameSound::Confetti: return ConfettiPatch();
        case GameSound::Count: break;
    }
    return Patch{};
}

std::array<int, kGameSoundCount> SoundBank::DefineAll(engine::AudioService& audio) {
    std::array<int, kGameSoundCount> ids{};
    // The index is cast straight to GameSound, so the enumerators must run from 0 without gaps,
    // with Count last.
    for (int i = 0; i < kGameSoundCount; ++i) {
        const auto s = GameSound(i);
        ids[size_t(i)] = audio.Find(NameOf(s));
        // A negative id from Find means the name is not defined yet. Only then is the patch built,
        // so a repeated call returns the ids already in use.
        if (ids[size_t(i)] < 0) ids[size_t(i)] = audio.Define(NameOf(s), PatchOf(s));
    }
    return ids;
}

}  // namespace game
