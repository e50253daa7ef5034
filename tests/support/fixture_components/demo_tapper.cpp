/*
 * Resumes the press count from the settings at creation; each frame with a new press then raises,
 * stores and shows the raised count.
 */
#include "support/fixture_components/demo_tapper.h"

#include "engine/runtime/runtime.h"

namespace fixtures {

void DemoTapper::OnCreated() { taps_ = runtime().Settings().GetInt(_settingKey, 0); }

void DemoTapper::OnUpdate() {
    if (!runtime().GetInput().PointerWentDown()) return;
    ++taps_;
    OnTapped.Raise(taps_);
    runtime().Settings().SetInt(_settingKey, taps_);
    if (_label) _label->SetText(_prefix + std::to_string(taps_));
}

TUNERUN_COMPONENT(DemoTapper, "DemoTapper");

}  // namespace fixtures
