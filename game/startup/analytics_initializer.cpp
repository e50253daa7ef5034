#include "game/startup/analytics_initializer.h"

#include "engine/analytics/analytics.h"
#include "engine/runtime/runtime.h"

namespace game {

void AnalyticsInitializer::OnCreated() {
    runtime().KeepAcrossSceneLoads(&gameObject());
    InitialiseAnalytics();
}

// The service writes its local event log in the run's data folder; a second start in the same run
// (a second start-up scene) is ignored by the service itself.
void AnalyticsInitializer::InitialiseAnalytics() {
    if (auto* analytics = runtime().Find<engine::AnalyticsService>()) analytics->Initialise();
}

TUNERUN_COMPONENT(AnalyticsInitializer, "AnalyticsInitializer");

}  // namespace game
