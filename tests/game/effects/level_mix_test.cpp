// A level as the player hears it: the built game runs a level with the built-in player, and the
// audio service is pulled one frame's worth of samples after each frame, as a device would. On
// top of what the level raises, the run raises a busy stretch of gate, pickup and finale events
// (a dozen clinks at once among them), so the mix is heard at its fullest. It is judged for
// clipping and silence, and the same run must give the same samples.
//
// Then every level is played as it stands, for 40 seconds (to its end and into the next).
//
// TUNERUN_AUDIO_WAV_DIR=DIR keeps the mixes (48 kHz, 16-bit mono) for listening, e.g. with sox:
//   TUNERUN_AUDIO_WAV_DIR=/tmp build/default/tests/test_game --gtest_filter='LevelMix*'
//   sox /tmp/busy.wav -n stats; sox /tmp/level_4.wav -n spectrogram -o /tmp/level_4.png
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/game_run.h"
#include "engine/audio/audio_service.h"
#include "engine/core/action.h"
#include "game/finales/drift_trigger.h"
#include "game/finales/garage_line_trigger.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "game/pickups/cash.h"
#include "game/pickups/nitro.h"
#include "support/temp_content.h"
#include "game/effects/wav_file.h"

namespace {

constexpr int kRate = 48000;
constexpr int kPerFrame = kRate / 60;

// The busy stretch: what the run raises at which frame (the level starts at about 1 s).
void RaiseEventsOf(long long frame) {
    switch (frame) {
        case 150: game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100); break;
        case 200: game::gates::PaintGate::OnPaintGateEntry.Raise({1, 0, 0, 1}, {1, 1, 1, 1}, 0.5f); break;
        case 260: game::NOS::OnNOSCollection.Raise(2, 80, 2); break;
        case 330: game::gates::BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -100); break;
        case 380: game::gates::DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition{}, 50, 0); break;
        case 500: game::GarageLineTrigger::OnGarageLineCross.Raise(); break;
        case 560: game::DriftTrigger::OnDrifting.Raise({}, {}, engine::Action{}); break;
        case 600: game::DriftTrigger::OnDriftingComplete.Raise(); break;
        default: break;
    }
    // Cash in a row, then a dozen at once on top of a chime and the nitro.
    if (frame >= 420 && frame < 480 && frame % 6 == 0) game::Cash::OnCashCollection.Raise(10);
    if (frame == 650) {
        game::gates::GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100);
        game::NOS::OnNOSCollection.Raise(2, 80, 2);
        for (int i = 0; i < 12; ++i) game::Cash::OnCashCollection.Raise(10);
    }
}

struct Mix {
    std::vector<float> samples;
    int exitCode = -1;
    long long dropped = 0;
};

Mix PlayLevel(int buildIndex, double seconds, bool busy) {
    testsupport::TempDir data;
    engine::RunOptions o;
    o.headless = true;
    o.contentDir = TUNERUN_CONTENT_DIR;
    o.dataDir = data.Path();
    o.level = buildIndex;
    o.autoplay = true;
    o.seconds = seconds;
    engine::GameRun run(o);
    std::string error;
    int code = 0;
    Mix mix;
    if (!run.Setup(&error, &code)) {
        ADD_FAILURE() << error;
        return mix;
    }
    auto& audio = run.GetRuntime().Get<engine::AudioService>();
    audio.Open(kRate);
    std::vector<float> block(kPerFrame);
    while (true) {
        if (busy) RaiseEventsOf(run.FramesRun());
        if (!run.Step(run.FrameDelta())) break;
        audio.Render(block.data(), kPerFrame, 1);
        mix.samples.insert(mix.samples.end(), block.begin(), block.end());
    }
    mix.exitCode = run.ExitCode();
    mix.dropped = audio.GetMixer().Stolen();
    return mix;
}

void WriteWav(const std::string& path, const std::vector<float>& s) { effects_test::WriteWav(path, s, kRate); }

std::string WavPath(const std::string& name) {
    const char* dir = std::getenv("TUNERUN_AUDIO_WAV_DIR");
    return dir ? std::string(dir) + "/" + name + ".wav" : "";
}

// Every half second has sound (the engine note idles on the start screen and rises as the car
// drives), and none is near full scale for long: loud but not pinned.
void ExpectHeardAndUnclipped(const std::vector<float>& s, const std::string& what) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(peak, 1.0f) << what;
    for (size_t from = 0; from + kRate / 2 <= s.size(); from += kRate / 2) {
        double sum = 0;
        int nearTop = 0;
        for (size_t i = from; i < from + kRate / 2; ++i) {
            sum += double(s[i]) * s[i];
            nearTop += std::fabs(s[i]) > 0.95f;
        }
        const double rms = std::sqrt(sum / (kRate / 2));
        EXPECT_GT(rms, 0.02) << what << ": quiet at " << double(from) / kRate << " s";
        EXPECT_LT(rms, 0.5) << what << ": loud at " << double(from) / kRate << " s";
        EXPECT_LT(nearTop, kRate / 200) << what << ": pinned near full scale at " << double(from) / kRate << " s";
    }
}

TEST(LevelMix, ABusyStretchOfTheFirstLevelSoundsWithoutClippingOrSilenceAndTheSameEachTime) {
    const Mix a = PlayLevel(4, 12, true);
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(a.samples.size(), size_t(12 * 60 * kPerFrame));
    if (const std::string wav = WavPath("busy"); !wav.empty()) WriteWav(wav, a.samples);
    EXPECT_GT(a.dropped, 0) << "the dozen clinks at once should have taken over voices";
    ExpectHeardAndUnclipped(a.samples, "the busy stretch");
    const Mix b = PlayLevel(4, 12, true);
    EXPECT_TRUE(a.samples == b.samples) << "the same run gave other samples";
}

TEST(LevelMix, EveryLevelSoundsWithoutClippingOrSilence) {
    std::ifstream in(std::string(TUNERUN_CONTENT_DIR) + "/build.json");
    const auto build = nlohmann::json::parse(in);
    ASSERT_GT(build.size(), 4u);
    for (int level = 4; level < int(build.size()); ++level) {
        const Mix m = PlayLevel(level, 40, false);
        ASSERT_EQ(m.exitCode, 0);
        if (const std::string wav = WavPath("level_" + std::to_string(level)); !wav.empty()) WriteWav(wav, m.samples);
        ExpectHeardAndUnclipped(m.samples, build[size_t(level)].get<std::string>());
    }
}

}  // namespace
