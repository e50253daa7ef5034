// The audio service's mixing, without a device: a script of plays and engine-note changes is
// rendered block by block, as a device's callback would pull it, and the samples are judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/synth.h"

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;

Patch Beep(float hz, float seconds, float gain = 0.8f) {
    Patch p;
    p.layers[0] = {.wave = Wave::Sine, .gain = gain, .startHz = hz, .endHz = hz, .attack = 0.002f, .hold = seconds,
                   .decay = 1.0f, .length = seconds};
    return p;
}

struct Levels {
    float peak = 0;
    double rms = 0;
};

Levels Measure(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    Levels l;
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        l.peak = std::max(l.peak, std::fabs(s[i]));
        sum += double(s[i]) * s[i];
    }
    l.rms = to > from ? std::sqrt(sum / double(to - from)) : 0;
    return l;
}

// Renders `blocks` blocks of mono samples; before block b, `script(b)` plays and sets things.
std::vector<float> RenderScript(AudioService& audio, int blocks, const std::function<void(int)>& script) {
    std::vector<float> out;
    std::vector<float> block(kBlock);
    for (int b = 0; b < blocks; ++b) {
        script(b);
        audio.Step(FrameStage::Late);
        audio.Render(block.data(), kBlock, 1);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// Zero crossings per second of a stretch: twice the pitch of a plain tone.
double Crossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n * double(kRate) / double(to - from);
}

TEST(AudioService, SilentUntilPlayedThenTheSoundThenSilentAgain) {
    AudioService audio;
    audio.Open(kRate);
    const int beep = audio.Define("beep", Beep(440, 0.1f));
    const auto s = RenderScript(audio, 40, [&](int b) {
        if (b == 10) audio.Play(beep);
    });
    EXPECT_EQ(Measure(s, 0, 10 * kBlock).peak, 0.0f);
    const Levels on = Measure(s, 10 * kBlock, 10 * kBlock + 4800);
    EXPECT_GT(on.peak, 0.3f);
    EXPECT_GT(on.rms, 0.2);
    // The beep at 440 Hz: about 880 zero crossings a second.
    EXPECT_NEAR(Crossings(s, 10 * kBlock + 500, 10 * kBlock + 4500), 880, 30);
    EXPECT_EQ(Measure(s, 10 * kBlock + 4800 + kBlock).peak, 0.0f);
    EXPECT_EQ(audio.GetMixer().ActiveVoices(), 0);
}

TEST(AudioService, TheSameScriptGivesTheSameSamples) {
    auto script = [](AudioService& audio) {
        Patch noisy;
        noisy.layers[0] = {.wave = Wave::Noise, .gain = 0.6f, .decay = 0.05f, .length = 0.2f, .lowpassHz = 3000};
        noisy.layers[1] = {.wave = Wave::Saw, .gain = 0.3f, .startHz = 200, .endHz = 90, .length = 0.2f};
        noisy.seed = 7;
        const int a = audio.Define("noisy", noisy);
        const int b = audio.Define("beep", Beep(660, 0.05f));
        return RenderScript(audio, 60, [&](int blk) {
            audio.SetEngineNote(60 + 3.0f * float(blk), 0.4f);
            if (blk % 7 == 0) audio.Play(a, 0.8f, 1 + 0.05f * float(blk % 3));
            if (blk % 5 == 2) audio.Play(b);
        });
    };
    AudioService first, second;
    first.Open(kRate);
    second.Open(kRate);
    const auto x = script(first), y = script(second);
    ASSERT_EQ(x.size(), y.size());
    EXPECT_TRUE(x == y);
    EXPECT_GT(Measure(x).rms, 0.05);
}

TEST(AudioService, ManySoundsAtOnceStayWithinFullScaleAndTakeOverTheOldestVoices) {
    AudioService audio;
    audio.Open(kRate);
    // Each beep alone peaks near full scale: twelve at once would sum far past it unlimited.
    std::vector<int> loud;
    for (int i = 0; i < Mixer::kVoices; ++i)
        loud.push_back(audio.Define("loud" + std::to_string(i), Beep(300 + 10.0f * float(i), 0.5f, 1.0f)));
    const int quiet = audio.Define("quiet", Beep(2000, 0.5f, 0.2f));
    const auto s = RenderScript(audio, 20, [&](int b) {
        if (b == 1)
            for (int id : loud) audio.Play(id);
        // Four more: the four oldest loud ones make way.
        if (b == 4)
            for (int i = 0; i < 4; ++i) audio.Play(quiet);
    });
    const Levels l = Measure(s);
    EXPECT_LT(l.peak, 1.0f);
    EXPECT_GT(l.peak, 0.9f);  // bent toward full scale, not just scaled down
    EXPECT_EQ(audio.GetMixer().Stolen(), 4);
    EXPECT_EQ(audio.GetMixer().ActiveVoices(), Mixer::kVoices);
}

TEST(Mixer, AFullPoolTakesOverTheVoiceThatStartedFirst) {
    Mixer m;
    m.SetRate(kRate);
    // Twelve different sounds fill the pool.
    std::vector<std::vector<float>> sounds(Mixer::kVoices + 3, std::vector<float>(1000, 0.1f));
    for (int i = 0; i < Mixer::kVoices; ++i) EXPECT_EQ(m.Play(sounds[size_t(i)].data(), 1000, 1, 1), i);
    EXPECT_EQ(m.Play(sounds[12].data(), 1000, 1, 1), 0);
    EXPECT_EQ(m.Play(sounds[13].data(), 1000, 1, 1), 1);
    // Voice 0 is now the newest but one: the next take-over is voice 2.
    EXPECT_EQ(m.Play(sounds[14].data(), 1000, 1, 1), 2);
    EXPECT_EQ(m.Stolen(), 3);
    // A finished voice is free again, and is used before any take-over.
    std::vector<float> out(2000);
    m.Mix(out.data(), 2000, 1);
    EXPECT_EQ(m.ActiveVoices(), 0);
    EXPECT_EQ(m.Play(sounds[0].data(), 1000, 1, 1), 0);
    EXPECT_EQ(m.Stolen(), 3);
    // Twice the pitch: the sound lasts half as long.
    m.StopAll();
    m.Play(sounds[0].data(), 1000, 1, 2);
    m.Mix(out.data(), 499, 1);
    EXPECT_EQ(m.ActiveVoices(), 1);
    m.Mix(out.data(), 2, 1);
    EXPECT_EQ(m.ActiveVoices(), 0);
}

TEST(Mixer, OneSoundPlayedOftenTakesOverItsOwnVoicesAndSparesTheOthers) {
    Mixer m;
    m.SetRate(kRate);
    std::vector<float> chime(1000, 0.1f), clink(1000, 0.1f);
    EXPECT_EQ(m.Play(chime.data(), 1000, 1, 1), 0);
    std::vector<int> used;
    for (int i = 0; i < 12; ++i) used.push_back(m.Play(clink.data(), 1000, 1, 1));
    // Four voices of clinks, each new one in place of the oldest clink; the chime plays on.
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(m.ActiveVoices(), 5);
    EXPECT_EQ(m.Stolen(), 8);
}

// Stereo: a voice sounds from its place between the speakers (full on the near side, the far side
// falling to nothing at the edge; the middle is the mono mix on both), a single channel gets the
// middle of the two, and the engine note glides across when its place changes.
TEST(Mixer, EachVoiceAndTheEngineNotePlayFromTheirPlace) {
    const struct {
        float pan;
        float left, right;  // of the voice's level
    } places[] = {{-1, 1, 0}, {-0.5f, 1, 0.5f}, {0, 1, 1}, {0.4f, 0.6f, 1}, {1, 0, 1}, {7, 0, 1}};
    std::vector<float> sound(1000, 0.4f);
    for (const auto& p : places) {
        SCOPED_TRACE(p.pan);
        Mixer m;
        m.SetRate(kRate);
        m.Play(sound.data(), 1000, 1, 1, p.pan);
        std::vector<float> stereo(2 * 100), mono(100);
        m.Mix(stereo.data(), 100, 2);
        // Below the limiter's knee: the level times the mix level, no bending.
        EXPECT_NEAR(stereo[2 * 50], 0.4f * Mixer::kMixLevel * p.left, 1e-5);
        EXPECT_NEAR(stereo[2 * 50 + 1], 0.4f * Mixer::kMixLevel * p.right, 1e-5);
        m.StopAll();
        m.Play(sound.data(), 1000, 1, 1, p.pan);
        m.Mix(mono.data(), 100, 1);
        EXPECT_NEAR(mono[50], 0.4f * Mixer::kMixLevel * (p.left + p.right) / 2, 1e-5);
    }
    // The engine note on the right, then moved to the left: it takes a few tenths of a second.
    Mixer m;
    m.SetRate(kRate);
    m.SetEngine(110, 0.5f, 1);
    std::vector<float> out(2 * kRate / 2);
    m.Mix(out.data(), kRate / 2, 2);
    auto energy = [&](int channel, int from, int to) {
        double e = 0;
        for (int i = from; i < to; ++i) e += double(out[size_t(2 * i + channel)]) * out[size_t(2 * i + channel)];
        return e;
    };
    EXPECT_LT(energy(0, kRate / 4, kRate / 2), 0.01 * energy(1, kRate / 4, kRate / 2)) << "on the right";
    m.SetEngine(110, 0.5f, -1);
    m.Mix(out.data(), kRate / 2, 2);
    EXPECT_GT(energy(1, 0, kRate / 100), 0.5 * energy(0, 0, kRate / 100)) << "still mostly right 10 ms on";
    EXPECT_LT(energy(1, kRate / 4, kRate / 2), 0.01 * energy(0, kRate / 4, kRate / 2)) << "on the left";
}

TEST(AudioService, LimiterTable) {
    struct Case {
        float in;
        float lo, hi;
    } cases[] = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {-0.7f, -0.7f, -0.7f}, {0.9f, 0.8f, 0.9f},
                 {3, 0.97f, 0.99999f}, {-50, -0.99999f, -0.97f}, {1e9f, 0.99f, 0.99999f}};
    for (const Case& c : cases) {
        const float out = Mixer::Limit(c.in);
        EXPECT_GE(out, c.lo) << c.in;
        EXPECT_LE(out, c.hi) << c.in;
    }
    // Never flat-topped: louder in, louder out, up to the very top.
    EXPECT_LT(Mixer::Limit(1.0f), Mixer::Limit(1.2f));
}

// The strongest period of a stretch, in Hz, from its autocorrelation (periods of 2 to 50 ms).
double Pitch(const std::vector<float>& s, size_t from, size_t to) {
    int best = 0;
    double bestScore = -1;
    for (int lag = kRate / 500; lag <= kRate / 20; ++lag) {
        double num = 0, a = 0, b = 0;
        for (size_t i = from; i + size_t(lag) < to; ++i) {
            num += double(s[i]) * s[i + size_t(lag)];
            a += double(s[i]) * s[i];
            b += double(s[i + size_t(lag)]) * s[i + size_t(lag)];
        }
        const double score = num / std::sqrt(a * b + 1e-12);
        if (score > bestScore + 1e-3) {
            bestScore = score;
            best = lag;
        }
    }
    return best ? double(kRate) / best : 0;
}

TEST(AudioService, TheEngineNoteFollowsItsPitchAndGlides) {
    AudioService audio;
    audio.Open(kRate);
    const auto s = RenderScript(audio, 120, [&](int b) { audio.SetEngineNote(b < 60 ? 50.0f : 150.0f, 0.6f); });
    // Settled in each half (the glide takes about 60 ms). The rumble at half the note is the
    // sound's longest period.
    const double low = Pitch(s, 40 * kBlock, 50 * kBlock), high = Pitch(s, 100 * kBlock, 110 * kBlock);
    EXPECT_NEAR(low, 25, 1.5);
    EXPECT_NEAR(high, 75, 4);
    EXPECT_GT(Measure(s, 30 * kBlock, 60 * kBlock).rms, 0.05);
    EXPECT_NEAR(audio.GetMixer().EngineHz(), 150.0f, 1.0f);
    // No step where the pitch changed: the largest jump between neighbouring samples is small.
    float jump = 0;
    for (size_t i = 60 * kBlock - 100; i < 60 * kBlock + 4000; ++i) jump = std::max(jump, std::fabs(s[i + 1] - s[i]));
    EXPECT_LT(jump, 0.1f);
}

TEST(AudioService, TheSwitchSilencesEverythingAndDropsPlaysWhileOff) {
    AudioService audio;
    audio.Open(kRate);
    const int beep = audio.Define("beep", Beep(440, 2.0f));
    const auto s = RenderScript(audio, 60, [&](int b) {
        audio.SetEngineNote(80, 0.5f);
        if (b == 0) audio.Play(beep);
        if (b == 20) audio.SetEnabled(false);
        if (b == 30) audio.Play(beep);  // while off: never heard, not even later
        if (b == 40) audio.SetEnabled(true);
    });
    EXPECT_GT(Measure(s, 10 * kBlock, 20 * kBlock).rms, 0.1);
    // A 20 ms fade, then silence.
    EXPECT_EQ(Measure(s, 20 * kBlock + 960, 40 * kBlock).peak, 0.0f);
    // Back on: the engine note again, but the beeps were stopped and the one played while off is gone.
    EXPECT_GT(Measure(s, 45 * kBlock).rms, 0.02);
    EXPECT_EQ(audio.GetMixer().ActiveVoices(), 0);
    EXPECT_EQ(audio.Requests(beep), 2);
}

TEST(AudioService, PlaysThatWaitTooLongAreDroppedAndAFullQueueDropsTheRest) {
    AudioService audio;
    audio.Open(kRate);
    const int beep = audio.Define("beep", Beep(440, 0.05f));
    // Nothing renders for 90 frames (a browser before the first tap): plays from the first ten
    // frames go stale, the last ten still play.
    for (int f = 0; f < 90; ++f) {
        if (f < 10 || f >= 80) audio.Play(beep);
        audio.Step(FrameStage::Late);
    }
    EXPECT_EQ(audio.Dropped(), 0);
    std::vector<float> block(kBlock * 2);
    audio.Render(block.data(), kBlock, 2);
    EXPECT_EQ(audio.Dropped(), 10);
    EXPECT_EQ(audio.GetMixer().ActiveVoices(), Mixer::kVoicesPerSound);  // ten played, of one sound
    // More plays in one frame than the queue holds: the surplus is dropped.
    for (int i = 0; i < AudioService::kQueueSize + 6; ++i) audio.Play(beep);
    EXPECT_EQ(audio.Dropped(), 16);
    audio.Render(block.data(), kBlock, 2);
    EXPECT_EQ(audio.GetMixer().ActiveVoices(), Mixer::kVoicesPerSound);
    EXPECT_EQ(audio.Requests(beep), 20 + AudioService::kQueueSize + 6);
}

TEST(AudioService, WithoutADeviceNothingIsQueuedButRequestsAreCounted) {
    AudioService audio;
    const int beep = audio.Define("beep", Beep(440, 0.05f));
    EXPECT_EQ(audio.Define("beep", Beep(880, 0.05f)), beep);  // the same name: the same sound
    for (int i = 0; i < 100; ++i) audio.Play(beep);
    audio.Play(-1);
    audio.Play(99);
    EXPECT_EQ(audio.Requests(beep), 100);
    EXPECT_EQ(audio.TotalRequests(), 100);
    EXPECT_EQ(audio.Dropped(), 0);
    // Opened later (a device that came up): the sound is made at the device's rate and plays.
    audio.Open(44100);
    audio.Play(beep);
    std::vector<float> block(kBlock * 2);
    audio.Render(block.data(), kBlock, 2);
    EXPECT_GT(Measure(block).peak, 0.2f);
    EXPECT_EQ(block[100], block[101]);  // both channels carry the same mix
}

TEST(Synth, PatchesTable) {
    struct Case {
        const char* name;
        Patch patch;
        float seconds;
    };
    Patch strikes;
    strikes.layers[0] = {.wave = Wave::Triangle, .gain = 2.0f, .startHz = 1500, .endHz = 1500, .decay = 0.02f,
                         .length = 0.05f, .repeats = 3, .interval = 0.1f, .repeatPitch = 1.5f};
    Patch sweep;
    sweep.layers[0] = {.wave = Wave::Noise, .gain = 0.5f, .attack = 0.2f, .decay = 0.3f, .length = 0.6f,
                       .lowpassHz = 300, .lowpassEndHz = 5000, .highpassHz = 100};
    sweep.layers[1] = {.wave = Wave::Square, .gain = 0.3f, .startHz = 100, .endHz = 50, .delay = 0.1f, .length = 0.4f};
    const Case cases[] = {{"strikes", strikes, 0.25f}, {"sweep", sweep, 0.6f}, {"beep", Beep(440, 0.3f), 0.3f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(PatchSeconds(c.patch), c.seconds, 1e-5) << c.name;
        const auto s = Synthesize(c.patch, kRate);
        EXPECT_EQ(s.size(), size_t(std::lround(c.seconds * kRate))) << c.name;
        const Levels l = Measure(s);
        EXPECT_LE(l.peak, 1.0f) << c.name;
        EXPECT_GT(l.rms, 0.01) << c.name;
        // Ends faded out: no click at the end of the sound.
        EXPECT_LT(std::fabs(s.back()), 0.01f) << c.name;
        EXPECT_TRUE(s == Synthesize(c.patch, kRate)) << c.name;
    }
    // Each strike of a struck patch is a separate burst, with quiet between.
    const auto s = Synthesize(strikes, kRate);
    EXPECT_LT(Measure(s, size_t(0.07 * kRate), size_t(0.1 * kRate)).peak, 0.05f);
    EXPECT_GT(Measure(s, size_t(0.1 * kRate), size_t(0.12 * kRate)).peak, 0.3f);
}

}  // namespace
}  // namespace engine
