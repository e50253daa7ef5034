// The game's sounds, each rendered on its own: every one is heard, none clips, each ends
// quietly, and each is short enough not to pile up (cash comes by the dozen).
//
// TUNERUN_AUDIO_WAV_DIR=DIR writes each as DIR/NAME.wav (48 kHz, 16-bit mono) for listening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "game/effects/sound_bank.h"
#include "game/effects/wav_file.h"

using game::GameSound;
using game::SoundBank;

namespace {

constexpr int kRate = 48000;

void WriteWav(const std::string& path, const std::vector<float>& s) { effects_test::WriteWav(path, s, kRate); }

TEST(SoundBank, EverySoundIsHeardWithinFullScaleAndEndsQuietly) {
    // The longest each may last, in seconds.
    const std::pair<GameSound, float> table[] = {
        {GameSound::GoodGate, 0.8f},   {GameSound::BadGate, 0.6f},  {GameSound::Decal, 0.3f},
        {GameSound::Paint, 0.8f},      {GameSound::Cash, 0.35f},    {GameSound::Nitro, 1.2f},
        {GameSound::CountdownBeep, 0.3f}, {GameSound::CountdownGo, 0.6f}, {GameSound::Shift, 0.15f},
        {GameSound::GarageDoor, 2.0f}, {GameSound::Drift, 1.5f},    {GameSound::Confetti, 1.2f},
    };
    ASSERT_EQ(std::size(table), size_t(game::kGameSoundCount));
    const char* dir = std::getenv("TUNERUN_AUDIO_WAV_DIR");
    for (const auto& [sound, longest] : table) {
        const std::string name = SoundBank::NameOf(sound);
        const std::vector<float> s = engine::Synthesize(SoundBank::PatchOf(sound), kRate);
        if (dir) WriteWav(std::string(dir) + "/" + name + ".wav", s);
        ASSERT_FALSE(s.empty()) << name;
        EXPECT_LE(double(s.size()) / kRate, longest) << name;
        float peak = 0;
        double sum = 0;
        for (float v : s) {
            peak = std::max(peak, std::fabs(v));
            sum += double(v) * v;
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.25f) << name << " is too quiet";
        EXPECT_GT(std::sqrt(sum / double(s.size())), 0.03) << name << " is too quiet";
        EXPECT_LT(std::fabs(s.back()), 0.01f) << name << " ends with a click";
        EXPECT_EQ(std::string(SoundBank::NameOf(sound)).empty(), false);
    }
}

}  // namespace
