// The game's sounds, each a synthesiser recipe (engine/audio/synth.h): no recorded samples.
// Chimes for good gates, a buzz for bad ones, a sticker's snap for decals, a spray for paint, a
// clink for cash, a whoosh for nitro, the countdown's beeps and its "go", a shift click, the
// garage door, a tyre squeal for the drift and the confetti's pops.
#pragma once

#include <array>

#include "engine/audio/synth.h"

namespace engine {
class AudioService;
}

namespace game {

enum class GameSound {
    GoodGate,
    BadGate,
    Decal,
    Paint,
    Cash,
    Nitro,
    CountdownBeep,
    CountdownGo,
    Shift,
    GarageDoor,
    Drift,
    Confetti,
    Count
};

inline constexpr int kGameSoundCount = int(GameSound::Count);

class SoundBank {
public:
    // The name each sound is defined under in the audio service ("gate.good", "cash", ...).
    static const char* NameOf(GameSound sound);
    static engine::Patch PatchOf(GameSound sound);
    // Defines every sound (those already defined are reused); the ids by GameSound.
    static std::array<int, kGameSoundCount> DefineAll(engine::AudioService& audio);
};

}  // namespace game
