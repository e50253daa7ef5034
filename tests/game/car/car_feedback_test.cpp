// The word over the car and the bounce: positive words for good parts and decal gates, negative
// ones for bad parts gates, none for paint gates; the pick follows the run's seed; the word fades
// in and out in a second; the car grows by a fifth and is back at its size 0.2 s later, also when
// bounces overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/data/texture_asset.h"
#include "engine/text/text_label.h"
#include "game/parts/part_name.h"
#include "game/parts/part_variant.h"
#include "game/car/car_scene.h"
#include "game/car/feedback_words.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"
#include "support/content_runtime.h"

namespace {

using car_test::CarScene;
using game::FeedbackSO;
using game::gates::BadPartsGate;
using game::gates::DecalGate;
using game::gates::GoodPartsGate;
using game::gates::PaintGate;

// Draws `n` words from a feedback asset in a fresh run with `seed`.
std::vector<std::string> Draws(const std::string& list, uint32_t seed, int n) {
    // The folder holds an empty build list and one asset, so the runtime has no scene and the
    // draws depend on nothing but the seed and the list.
    testsupport::TempDir dir;
    dir.Write("build.json", "[]");
    // `list` is pasted in as raw JSON, so callers pass a whole array, brackets and quotes
    // included.
    dir.Write("words.json", R"({"type": "FeedbackSO", "_feedbackList": )" + list + "}");
    engine::RuntimeConfig config{dir.Path()};
    config.seed = seed;
    engine::Runtime rt(config);
    engine::LoadErrors errors;
    const auto* so = dynamic_cast<const FeedbackSO*>(rt.Assets().Load("words.json", errors, "test"));
    EXPECT_NE(so, nullptr);
    std::vector<std::string> out;
    // If the load failed, the loop is skipped and an empty vector comes back, so the caller's
    // comparison fails instead of dereferencing null. ASSERT_NE cannot be used here because it
    // needs a void function.
    for (int i = 0; so && i < n; ++i) out.push_back(so->GetRandomFeedback(rt));
    return out;
}

// Each call to Draws builds its own runtime, so no generator state carries over from one sequence
// to the next.
TEST(FeedbackSOTest, WordsFollowTheRunsSeedAndCoverTheWholeList) {
    const std::string words = R"(["A", "B", "C", "D", "E"])";
    const std::vector<std::string> first = Draws(words, 7, 200);
    EXPECT_EQ(Draws(words, 7, 200), first) << "the same seed, the same words";
    EXPECT_NE(Draws(words, 8, 200), first) << "another seed, other words";
    const std::set<std::string> seen(first.begin(), first.end());
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C", "D", "E"})) << "the last word is drawn too";
    // With 200 draws over five words each is expected about 40 times. The first and last words are
    // checked because a range that is off by one shows up at the ends of the list.
    for (const std::string w : {"A", "E"}) {
        const long n = std::count(first.begin(), first.end(), w);
        EXPECT_GT(n, 20) << w << " is drawn about a fifth of the time";
        EXPECT_LT(n, 60) << w;
    }
    EXPECT_EQ(Draws(R"(["ONLY"])", 3, 5), std::vector<std::string>(5, "ONLY"));
    EXPECT_EQ(Draws("[]", 3, 2), std::vector<std::string>(2, "")) << "an empty list gives no word, not a crash";
}

// These tests read the label and the transform directly, with no pixels involved. Frames advance
// by a fixed 1/60 s, which lets the tests count time in whole frames.
class CarFeedbackTest : public ::testing::Test {
protected:
    // The path must match the car prefab's hierarchy; the result is dereferenced unchecked, so
    // renaming the object crashes these tests rather than failing them.
    engine::TextLabel& Word() {
        return *s.rt().FindObject("CarTest/PlayerCar/Steering/FeedbackLabel")->GetComponent<engine::TextLabel>();
    }
    const FeedbackSO& Words(const char* which) { return *s.Asset<FeedbackSO>(std::string("data/feedback/") + which + ".json"); }
    float Scale() { return s.Car("")->transform().LocalScale().x; }
    static bool In(const std::vector<std::string>& list, const std::string& word) {
        return std::find(list.begin(), list.end(), word) != list.end();
    }

    CarScene s{false};
};

TEST_F(CarFeedbackTest, EachGateKindShowsItsWordsInTheirColour) {
    s.Frames(1);
    EXPECT_EQ(Word().GetColor().a, 0.0f) << "hidden until a gate";
    const FeedbackSO& good = Words("positive");
    const FeedbackSO& bad = Words("negative");
    const auto* decal = s.Asset<engine::TextureAsset>("textures/decals/side_flames.png");
    struct Case {
        const char* gate;
        // Held as a callable so that each gate is raised inside the loop, after the label has been
        // reset, and not while the table is built.
        std::function<void()> raise;
        const FeedbackSO* words;  // null: no word, no bounce
    } cases[] = {
        {"good parts", [] { GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100); }, &good},
        {"bad parts", [] { BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -100); }, &bad},
        {"decal", [decal] { DecalGate::OnDecalGateEntry.Raise(decal, game::gates::DecalPosition::Side, 100, 4); }, &good},
        {"paint", [] { PaintGate::OnPaintGateEntry.Raise({0, 0, 1, 1}, {1, 1, 0, 1}, 1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gate) + " gate");
        // The marker is no feedback word and has no exclamation mark, so a word left over from the
        // previous case cannot pass for a new one, and the paint case can prove the text was left
        // alone.
        Word().SetText("-");
        c.raise();
        // Six frames are 0.1 s: a fifth of the half-second fade in, so alpha 0.2, and the midpoint
        // of the 0.2 s bounce.
        s.Frames(6);
        if (!c.words) {
            EXPECT_EQ(Word().Text(), "-");
            EXPECT_EQ(Word().GetColor().a, 0.0f);
            EXPECT_EQ(Scale(), 1.0f);
        } else {
            const std::string text = Word().Text();
            // Stops the test here, since back() and the substr length below need at least one
            // character.
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.back(), '!');
            // The label shows the list's word plus "!", so the last character is cut off before
            // the lookup.
            EXPECT_TRUE(In(c.words->FeedbackList(), text.substr(0, text.size() - 1))) << text;
            const engine::Color col = Word().GetColor(), want = c.words->GetFeedbackColor();
            // Only red, green and blue are compared, because alpha is being driven by the fade.
            EXPECT_EQ(engine::Vec3(col.r, col.g, col.b), engine::Vec3(want.r, want.g, want.b));
            EXPECT_NEAR(col.a, 0.2f, 1e-4f) << "fading in";
            EXPECT_NEAR(Scale(), 1.2f, 1e-4f) << "the car at the top of its bounce";
        }
        // With the six frames above this makes 1.1 s, past the end of both fade and bounce, so the
        // next case starts from a hidden word and a car at rest.
        s.Frames(60);
        EXPECT_EQ(Word().GetColor().a, 0.0f) << "gone again";
        EXPECT_EQ(Scale(), 1.0f);
    }
}

TEST_F(CarFeedbackTest, TheWordFadesInOverHalfASecondAndOutOverTheNext) {
    s.Frames(1);
    GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100);
    std::vector<float> alpha;
    // Entry i is read after i + 1 frames: alpha[14] is at 15 frames or 0.25 s, halfway in, and
    // alpha[44] is at 0.75 s, halfway out. The two entries after alpha[59] show that the word
    // stays hidden.
    for (int i = 0; i < 62; ++i) {
        s.Frames(1);
        alpha.push_back(Word().GetColor().a);
    }
    EXPECT_NEAR(alpha[14], 0.5f, 1e-4f);
    EXPECT_EQ(alpha[29], 1.0f) << "fully shown at 0.5 s";
    EXPECT_NEAR(alpha[44], 0.5f, 1e-4f);
    EXPECT_EQ(alpha[59], 0.0f) << "gone at 1 s";
    EXPECT_EQ(alpha[61], 0.0f);
}

TEST_F(CarFeedbackTest, AWordDuringTheLastOnesFadeFadesInAfreshAndGoes) {
    s.Frames(1);
    GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100);
    s.Frames(30);
    ASSERT_EQ(Word().GetColor().a, 1.0f);
    BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -100);  // at the top of the first word
    s.Frames(15);
    EXPECT_NEAR(Word().GetColor().a, 0.5f, 1e-4f) << "the new word fades in from nothing";
    // 15 + 45 frames make one full second since the second gate.
    s.Frames(45);
    EXPECT_EQ(Word().GetColor().a, 0.0f) << "and is gone a second after its gate";
    // Two gates in one frame (a decal and a parts gate side by side) show one word, which goes.
    GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100);
    // No frame runs between the two raises, so both reach the car before either word has begun to
    // fade.
    DecalGate::OnDecalGateEntry.Raise(nullptr, game::gates::DecalPosition::Top, 100, 4);
    s.Frames(61);
    EXPECT_EQ(Word().GetColor().a, 0.0f);
}

TEST_F(CarFeedbackTest, OverlappingBouncesLeaveTheCarAtItsSize) {
    s.Frames(1);
    GoodPartsGate::OnGoodPartsGateEntry.Raise(nullptr, nullptr, 100);
    // Three frames are 0.05 s, half of the 0.1 s growth, so the scale is 1 + 0.2 / 2 = 1.1.
    s.Frames(3);
    EXPECT_NEAR(Scale(), 1.1f, 1e-4f);
    BadPartsGate::OnBadPartsGateEntry.Raise(nullptr, nullptr, -100);  // while the first runs
    float biggest = 0;
    // Half a second outlasts both bounces. The scale is sampled every frame because the peak falls
    // partway through and would be missed by a single reading at the end.
    for (int i = 0; i < 30; ++i) {
        s.Frames(1);
        biggest = std::max(biggest, Scale());
    }
    EXPECT_GT(biggest, 1.2f) << "the second bounce grows from where the first had got to";
    // The comparison is exact on purpose: a bounce that took the enlarged scale as its resting
    // size would leave the car slightly bigger after each overlap.
    EXPECT_EQ(Scale(), 1.0f) << "and the car ends at its own size";
    // Covers y and z too, which Scale() does not read.
    EXPECT_EQ(s.Car("")->transform().LocalScale(), engine::Vec3(1, 1, 1));
}

}  // namespace
