#include "support/fixture_components/showcase_director.h"

#include "engine/graphics/render_service.h"
#include "engine/runtime/runtime.h"

namespace fixtures {

void ShowcaseDirector::OnStart() {
    if (engine::Animator* a = _animator.Get(); a && !_trigger.empty()) a->SetTrigger(_trigger);
}

void ShowcaseDirector::OnUpdate() {
    if (logged_ || _statsAt < 0) return;
    const engine::Time& t = runtime().GetTime();
    if (shotFrame_ < 0) {
        // The same test as the screenshot's: the first frame that starts at or after the time.
        if (t.unscaledTime + 1e-9 >= double(_statsAt)) shotFrame_ = t.frameCount;
        return;
    }
    // The renderer's stats are those of the last frame drawn, which is now the shot's frame.
    logged_ = true;
    auto* rs = runtime().Find<engine::RenderService>();
    if (!rs || !rs->Attached()) return;
    const engine::RenderStats s = rs->LastStats();
    runtime().Log("log", "showcase frame: " + std::to_string(s.drawCalls) + " draw calls, " +
                             std::to_string(s.triangles) + " triangles, " + std::to_string(s.items) + " items");
}

TUNERUN_COMPONENT(ShowcaseDirector, "ShowcaseDirector");

}  // namespace fixtures
