// The price over the car (PriceTag): its tag icon sits just left of the text however long the
// price grows, and the label fades while a gate's sign stands behind it on the screen, further
// down the road, and comes back once the sign is out of the way. A gate beside the car and a
// paint gate (no price to read) leave it shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/object/game_object.h"
#include "engine/text/text_label.h"
#include "engine/ui/sprite_renderer.h"
#include "game/car/price_tag.h"
#include "game/game_world.h"

namespace {

using game::PriceTag;

std::string Scene(const std::string& gate) {
    return R"({"name": "S", "objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3.5, -7], "rotation": [12, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Label", "position": [0, 2.3, 0], "components": [
        {"type": "TextLabel", "_text": "$500", "_fontSize": 0.7, "_color": [1, 0.95, 0.3, 1]},
        {"type": "PriceTag", "_icon": "Label/Icon"}],
       "children": [{"name": "Icon", "components": [{"type": "SpriteRenderer", "_size": [0.62, 0.62]}]}]})" +
           (gate.empty() ? "" : ",\n" + gate) + "]}";
}

std::string Gate(float x, float z, const std::string& extra = "") {
    return R"({"name": "Gate", "tag": "Gate", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "_center": [0, 1.6, 0], "_size": [4.4, 3.2, 0.4], "_isTrigger": true})" + extra +
           "]}";
}

TEST(PriceTagTest, TheIconSitsLeftOfTheTextHoweverLongThePrice) {
    EXPECT_NEAR(PriceTag::TextWidth("$500"), 4 * 1425.0f / 2384, 1e-5);
    EXPECT_GT(PriceTag::TextWidth("$12.35K"), PriceTag::TextWidth("$1.5K"));
    EXPECT_LT(PriceTag::TextWidth("-$1"), PriceTag::TextWidth("$$1"));
    game_test::GameWorld w({Scene("")});
    w.Open();
    w.Frames(2);
    engine::GameObject* icon = w.Object("Icon");
    const float x500 = icon->transform().LocalPosition().x;
    EXPECT_NEAR(x500, -(PriceTag::TextWidth("$500") * 0.7f / 2 + 0.1f + 0.31f), 1e-4);
    w.Get<engine::TextLabel>("Label")->SetText("$12.35K");
    w.Frames(1);
    EXPECT_LT(icon->transform().LocalPosition().x, x500 - 0.5f) << "further out for a longer price";
}

TEST(PriceTagTest, TheLabelFadesOverAGatesSignBehindItAndComesBack) {
    const struct {
        const char* what;
        std::string gate;
        bool fades;
    } cases[] = {
        {"a gate down the road, behind the label", Gate(0, 14), true},
        {"a gate beside the car", Gate(2.5f, 0), false},
        {"a gate off to the side of the view", Gate(30, 14), false},
        {"a paint gate down the road", Gate(0, 14, R"(, {"type": "PaintGate"})"), false},
        {"no gate", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game_test::GameWorld w({Scene(c.gate)});
        w.Open();
        w.Frames(30);
        const PriceTag* tag = w.Get<PriceTag>("Label");
        EXPECT_NEAR(tag->Alpha(), c.fades ? 0.3f : 1.0f, 1e-4);
        EXPECT_NEAR(w.Get<engine::TextLabel>("Label")->GetColor().a, tag->Alpha(), 1e-4);
        EXPECT_NEAR(w.Get<engine::SpriteRenderer>("Icon")->GetColor().a, tag->Alpha(), 1e-4);
        if (!c.fades) continue;
        // The car goes through: the gate is gone, and the label is back in about a tenth of a second.
        w.rt().Destroy(w.Object("Gate"));
        w.Frames(8);
        EXPECT_NEAR(tag->Alpha(), 1.0f, 1e-4);
    }
}

}  // namespace
