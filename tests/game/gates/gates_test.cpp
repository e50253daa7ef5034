// The gates on their own, in a small scene: a car (tagged "Player", with CarCollision) moved by
// hand across gates standing on a straight line. What CarCollision lets through, what each gate
// raises and leaves behind, and what it writes on its sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/text/text_label.h"
#include "engine/ui/sprite_renderer.h"
#include "game/game_world.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"
#include "game/gates/paint_gate.h"

namespace {

using game::gates::BadPartsGate;
using game::gates::DecalGate;
using game::gates::DecalPosition;
using game::gates::GoodPartsGate;
using game::gates::PaintGate;

// Every gate event raised while a test runs, as "Kind price" strings.
std::vector<std::string> g_events;
void OnGood(const game::CarPartNameSO*, const game::CarPartVariantSO*, float price) {
    g_events.push_back("good " + std::to_string(int(price)));
}
void OnBad(const game::CarPartNameSO*, const game::CarPartVariantSO*, float price) {
    g_events.push_back("bad " + std::to_string(int(price)));
}
void OnDecal(const engine::TextureAsset*, DecalPosition pos, float price, int blinks) {
    g_events.push_back("decal " + std::to_string(int(price)) + " pos " + std::to_string(int(pos)) + " blinks " +
                       std::to_string(blinks));
}
void OnPaint(engine::Color body, engine::Color, float duration) {
    g_events.push_back("paint " + std::to_string(body.r) + " " + std::to_string(int(duration * 10)));
}

class GatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        GoodPartsGate::OnGoodPartsGateEntry.Subscribe(&OnGood);
        BadPartsGate::OnBadPartsGateEntry.Subscribe(&OnBad);
        DecalGate::OnDecalGateEntry.Subscribe(&OnDecal);
        PaintGate::OnPaintGateEntry.Subscribe(&OnPaint);
    }
    void TearDown() override {
        GoodPartsGate::OnGoodPartsGateEntry.Unsubscribe(&OnGood);
        BadPartsGate::OnBadPartsGateEntry.Unsubscribe(&OnBad);
        DecalGate::OnDecalGateEntry.Unsubscribe(&OnDecal);
        PaintGate::OnPaintGateEntry.Unsubscribe(&OnPaint);
    }

    // A scene of the car at z = -5 and `gates` (object lines) standing on the line x = 0.
    static std::string Scene(const std::string& gates) {
        return R"({"name": "S", "objects": [
          {"name": "Car", "tag": "Player", "position": [0, 0, -5], "components": [
            {"type": "BoxCollider", "_center": [0, 0.75, 0], "_size": [1.8, 1.3, 2.2]}, {"type": "CarCollision"}]})" +
               (gates.empty() ? "" : ",\n" + gates) + "]}";
    }
    // A gate volume of the game's size with its components, at (x, z).
    static std::string Gate(const std::string& name, float x, float z, const std::string& components,
                            const std::string& tag = "Gate", const std::string& children = "") {
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + ", 0, " +
               std::to_string(z) + R"(], "components": [{"type": "BoxCollider", "_center": [0, 1.6, 0], "_size": [4.4, 3.2, 0.4], "_isTrigger": true})" +
               (components.empty() ? "" : ", " + components) + "]" + (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
    }

    // Moves the car along +Z at `speed` m/s for `frames` frames.
    static void Drive(game_test::GameWorld& w, float speed, int frames) {
        engine::GameObject* car = w.Object("Car");
        for (int i = 0; i < frames; ++i) {
            engine::Vec3 p = car->transform().Position();
            p.z += speed / 60.0f;
            car->transform().SetPosition(p);
            w.Frames(1);
        }
    }
};

TEST_F(GatesTest, AGateTaggedVolumeWithoutAGateLeavesTheCarsColliderOn) {
    game_test::GameWorld w({Scene(Gate("Sign", 0, 0, ""))});
    w.Open();
    Drive(w, 10, 60);
    EXPECT_TRUE(w.Get<engine::BoxCollider>("Car")->Enabled());
    EXPECT_TRUE(g_events.empty());
    EXPECT_NE(w.Object("Sign"), nullptr);
}

// The car's collider goes off at the first gate and comes back 0.3 s (18 frames) later; a gate
// beside the one taken, or reached within the pause, does nothing; one reached after it acts.
TEST_F(GatesTest, OfGatesWithinTheColliderPauseOnlyTheFirstActs) {
    struct Case {
        const char* what;
        float secondX, secondZ;  // where the second gate stands (the first at (+1.3, 0))
        float speed;             // m/s
        std::vector<std::string> events;
    };
    // The car's volume (2.2 m) and a gate's (0.4 m) are through each other in 2.6 m, so at these
    // speeds the car has left a gate it met during the pause before its collider comes back on.
    // (Side by side at x -3 the second gate's span ends at -0.8: the car's reaches -0.9.)
    const Case cases[] = {
        {"side by side, the car mostly in the first", -3.0f, 0, 10, {"good 500"}},
        {"1.5 m behind at 20 m/s: 0.075 s later", 0, 1.5f, 20, {"good 500"}},
        {"5 m behind at 10 m/s: 0.5 s later", 0, 5.0f, 10, {"good 500", "bad -300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_events.clear();
        game_test::GameWorld w({Scene(Gate("Good", 1.3f, 0, R"({"type": "GoodPartsGate", "_partPrice": 500})") + ",\n" +
                                      Gate("Bad", c.secondX, c.secondZ, R"({"type": "BadPartsGate", "_partPrice": 300})"))});
        w.Open();
        auto* collider = w.Get<engine::BoxCollider>("Car");
        // Drive until the first contact, then count the pause.
        int frames = 0;
        while (g_events.empty() && frames < 120) {
            Drive(w, c.speed, 1);
            ++frames;
        }
        ASSERT_EQ(g_events.size(), 1u);
        EXPECT_FALSE(collider->Enabled());
        EXPECT_EQ(w.Object("Good"), nullptr) << "the gate that acted is gone";
        Drive(w, c.speed, 17);
        EXPECT_FALSE(collider->Enabled()) << "still off 17 frames on";
        Drive(w, c.speed, 1);
        EXPECT_TRUE(collider->Enabled()) << "back on after 0.3 s";
        Drive(w, c.speed, 60);
        EXPECT_EQ(g_events, c.events);
    }
}

// A pair of gates side by side, the good one (+$500) on the right, the bad one (-$300) on the
// left, a post's width apart: the car takes the gate it covers most of; down the middle, where it
// covers both about evenly, the bad one. The other gate of the pair is passed by (it folds away),
// also when the car is still in it as its collider comes back on (slowly), and also when the pair
// stands on a bend (the left gate half a metre further on).
TEST_F(GatesTest, ACarStraddlingAPairTakesTheGateItCoversMostAndTheWorseOneWhenEven) {
    struct Case {
        const char* what;
        float carX;
        float speed;  // m/s
        float badZ;
        const char* event;
    };
    const Case cases[] = {
        {"down the middle", 0, 10, 0, "bad -300"},
        {"down the middle, slowly", 0, 3, 0, "bad -300"},
        {"a hand's width right of the middle", 0.1f, 10, 0, "bad -300"},
        {"0.4 m right", 0.4f, 10, 0, "good 500"},
        {"0.4 m left", -0.4f, 10, 0, "bad -300"},
        {"in the right lane", 2.5f, 10, 0, "good 500"},
        {"at the edge of the steering band", 3.0f, 10, 0, "good 500"},
        {"down the middle of a pair on a bend", 0, 10, 0.5f, "bad -300"},
        {"right of the middle of a pair on a bend", 0.6f, 10, 0.5f, "good 500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_events.clear();
        game_test::GameWorld w({Scene(Gate("Good", 2.5f, 0, R"({"type": "GoodPartsGate", "_partPrice": 500})") + ",\n" +
                                      Gate("Bad", -2.5f, c.badZ, R"({"type": "BadPartsGate", "_partPrice": 300})"))});
        w.Open();
        w.Object("Car")->transform().SetPosition({c.carX, 0, -5});
        Drive(w, c.speed, int(60 * 9 / c.speed));
        EXPECT_EQ(g_events, std::vector<std::string>{c.event});
        EXPECT_EQ(w.Object("Good"), nullptr) << "taken or folded away";
        EXPECT_EQ(w.Object("Bad"), nullptr) << "taken or folded away";
    }
}

TEST_F(GatesTest, PartsAndDecalGatesWriteTheirPricesAndActWithOrWithoutALabel) {
    const std::string label = R"({"name": "Price", "components": [{"type": "TextLabel", "_text": "?"}]})";
    game_test::GameWorld w({Scene(
        Gate("Good", 0, 0, R"({"type": "GoodPartsGate", "_partPrice": 500, "_partPriceText": "Good/Price"})", "Gate", label) + ",\n" +
        Gate("Bad", 0, 6, R"({"type": "BadPartsGate", "_partPrice": 300, "_partPriceText": "Bad/Price"})", "Gate", label) + ",\n" +
        Gate("Decal", 0, 12, R"({"type": "DecalGate", "_decalPrice": 1500, "_decalPosition": "Top", "_decalPriceText": "Decal/Price"})", "Gate", label) + ",\n" +
        Gate("BareGood", 0, 18, R"({"type": "GoodPartsGate", "_partPrice": 250})") + ",\n" +
        Gate("BareDecal", 0, 24, R"({"type": "DecalGate", "_decalPrice": 200})"))});
    w.Open();
    w.Frames(1);
    EXPECT_EQ(w.Get<engine::TextLabel>("S/Good/Price")->Text(), "+$500");
    EXPECT_EQ(w.Get<engine::TextLabel>("S/Bad/Price")->Text(), "-$300");
    EXPECT_EQ(w.Get<engine::TextLabel>("S/Decal/Price")->Text(), "+$1.5K");
    Drive(w, 10, 4 * 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"good 500", "bad -300", "decal 1500 pos 1 blinks 4", "good 250",
                                                  "decal 200 pos 0 blinks 4"}));
    for (const char* gone : {"Good", "Bad", "Decal", "BareGood", "BareDecal"}) EXPECT_EQ(w.Object(gone), nullptr) << gone;
}

TEST_F(GatesTest, PaintGateStaysRepaintsOnEveryEntryAndColoursItsSprayers) {
    const std::string sprayer = R"({"type": "ParticleSystem", "_main": {"startColor": [0, 1, 0, 1]}})";
    game_test::GameWorld w({Scene(Gate("Paint", 0, 0,
        R"({"type": "PaintGate", "_bodyColor": [0.25, 0.5, 1, 1], "_partsColor": [1, 0.75, 0, 1], "_paintDuration": 1.5,
            "_bodyPaintSprayers": ["Paint/BodyA", "Paint/BodyB"], "_partsPaintSprayers": ["Paint/Parts"]})", "Gate",
        R"({"name": "BodyA", "components": [)" + sprayer + R"(]}, {"name": "BodyB", "components": [)" + sprayer +
            R"(]}, {"name": "Parts", "components": [)" + sprayer + "]}"))});
    w.Open();
    w.Frames(1);
    struct Sprayer {
        const char* path;
        engine::Color color;
    };
    for (const Sprayer& s : {Sprayer{"S/Paint/BodyA", {0.25f, 0.5f, 1, 1}}, Sprayer{"S/Paint/BodyB", {0.25f, 0.5f, 1, 1}},
                             Sprayer{"S/Paint/Parts", {1, 0.75f, 0, 1}}}) {
        SCOPED_TRACE(s.path);
        auto* ps = w.Get<engine::ParticleSystem>(s.path);
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->Main().StartColor(), s.color);
        const engine::Gradient& g = ps->ColorOverLifetimeModule().GetColor();
        const engine::Color start = g.Evaluate(0), end = g.Evaluate(1), mid = g.Evaluate(0.5f);
        EXPECT_EQ(engine::Vec3(start.r, start.g, start.b), engine::Vec3(s.color.r, s.color.g, s.color.b));
        EXPECT_EQ(engine::Vec3(end.r, end.g, end.b), engine::Vec3(s.color.r, s.color.g, s.color.b));
        EXPECT_FLOAT_EQ(start.a, 1);
        EXPECT_FLOAT_EQ(mid.a, 0.5f);
        EXPECT_FLOAT_EQ(end.a, 0);
    }
    Drive(w, 10, 60);
    ASSERT_EQ(g_events, (std::vector<std::string>{"paint 0.250000 15"}));
    EXPECT_NE(w.Object("Paint"), nullptr) << "a paint gate stays";
    // Back out and through again: a new entry repaints again.
    w.Object("Car")->transform().SetPosition({0, 0, -5});
    w.Frames(1);
    Drive(w, 10, 60);
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(GatesTest, StylerTintsTheSignAndShowsThePartWhereItsRenderersAre) {
    game_test::GameWorld w({Scene(
        Gate("Styled", 0, 0, R"({"type": "PartsGateStyler", "_color": [0.2, 0.8, 0.3, 0.6], "_midBgRenderer": "Styled/Bg", "_partImageRenderer": "Styled/Picture"})",
             "Gate", R"({"name": "Bg", "components": [{"type": "SpriteRenderer"}]}, {"name": "Picture", "components": [{"type": "SpriteRenderer"}]})") + ",\n" +
        Gate("Unstyled", 0, 20, R"({"type": "PartsGateStyler", "_color": [0.2, 0.8, 0.3, 0.6]})"))});
    w.Open();
    w.Frames(1);
    EXPECT_EQ(w.Get<engine::SpriteRenderer>("S/Styled/Bg")->GetColor(), engine::Color(0.2f, 0.8f, 0.3f, 0.6f));
    EXPECT_EQ(w.Get<engine::SpriteRenderer>("S/Styled/Picture")->GetSprite(), nullptr) << "no part picture authored";
    EXPECT_NE(w.Object("Unstyled"), nullptr) << "renderers missing: nothing to do, nothing fails";
}

}  // namespace
