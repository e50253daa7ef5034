// The overlay's panels on every window shape: the game plays in the area FitGameArea gives (a
// landscape window gets a centred 3:4 area), and in that area the level-complete title, its
// score and its button, the score panel and the restart button stand clear of each other and
// inside the screen. A landscape window laid out whole put the title over the score panel.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/game_area.h"
#include "engine/graphics/render_service.h"
#include "engine/ui/ui_rect.h"
#include "game/game_world.h"

namespace {

const char* kLevel = R"({"name": "Level", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]}
]})";
const char* kEmpty = R"({"name": "Empty", "objects": []})";

bool Overlap(const engine::Vec4& a, const engine::Vec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}
bool Inside(const engine::Vec4& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.x + r.z <= float(w) + 0.5f && r.y + r.w <= float(h) + 0.5f;
}

}  // namespace

TEST(WindowShapeLayout, ThePanelsStandClearOfEachOtherOnEveryWindowShape) {
    const struct {
        int w, h;
    } windows[] = {{540, 1260}, {720, 1280}, {1080, 1920}, {960, 1280}, {1536, 2048},
                   {1280, 720}, {1920, 1080}, {2560, 1080}, {1000, 1000}};
    for (const auto& win : windows) {
        const engine::GameArea area = engine::FitGameArea(win.w, win.h);
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h) + " window, game area " +
                     std::to_string(area.width) + "x" + std::to_string(area.height));
        EXPECT_LE(double(area.width) / double(area.height), engine::kWidestGameAspect + 1e-3);
        game_test::GameWorld world({kLevel, kEmpty, kEmpty, game_test::GameContentFile("scenes/overlay.json")}, true);
        world.rt().Get<engine::RenderService>().SetScreenSize(area.width, area.height);
        world.rt().GetInput().SetScreenSize(area.width, area.height);
        world.Open();
        world.Frames(2);
        auto rect = [&](const std::string& path) {
            engine::GameObject* o = world.Object("Overlay/Canvas/" + path);
            EXPECT_NE(o, nullptr) << path;
            const auto* r = o ? o->GetComponent<engine::UIRect>() : nullptr;
            return r ? r->PixelRect(area.width, area.height) : engine::Vec4(0, 0, 0, 0);
        };
        const std::pair<const char*, engine::Vec4> panels[] = {
            {"CompletePanel/Panel/Title", rect("CompletePanel/Panel/Title")},
            {"CompletePanel/Panel/Score", rect("CompletePanel/Panel/Score")},
            {"CompletePanel/Panel/NextButton", rect("CompletePanel/Panel/NextButton")},
            {"CompletePanel/Panel/LifetimeCash", rect("CompletePanel/Panel/LifetimeCash")},
            {"CompletePanel/Panel/RaceBonus", rect("CompletePanel/Panel/RaceBonus")},
            {"CompletePanel/Panel/PriceCaption", rect("CompletePanel/Panel/PriceCaption")},
            {"CompletePanel/Panel/Price", rect("CompletePanel/Panel/Price")},
            {"CompletePanel/Panel/BestPrice", rect("CompletePanel/Panel/BestPrice")},
            {"ScorePanel", rect("ScorePanel")},
            {"RestartButton", rect("RestartButton")},
        };
        // The score panel goes when the finale begins, before the complete screen shows: it
        // only has to stand clear of the restart button, which both screens show.
        auto shownTogether = [](const std::string& a, const std::string& b) {
            const bool scoreA = a == "ScorePanel", scoreB = b == "ScorePanel";
            return !(scoreA || scoreB) || (scoreA ? b : a) == "RestartButton";
        };
        for (size_t i = 0; i < std::size(panels); ++i) {
            EXPECT_TRUE(Inside(panels[i].second, area.width, area.height)) << panels[i].first;
            for (size_t j = i + 1; j < std::size(panels); ++j)
                if (shownTogether(panels[i].first, panels[j].first)) {
                    EXPECT_FALSE(Overlap(panels[i].second, panels[j].second)) << panels[i].first << " and " << panels[j].first;
                }
        }
    }
}
