/*
 * Marks its object at creation to survive scene loads, then calls InitialiseAnalytics, whose body
 * is empty.
 */
#include "game/persistent/analytics_initializer.h"

#include "engine/runtime/runtime.h"

namespace game {

void AnalyticsInitializer::OnCreated() {
    runtime().DontDestroyOnLoad(&gameObject());
    InitialiseAnalytics();
}

void AnalyticsInitializer::InitialiseAnalytics() {}

TUNERUN_COMPONENT(AnalyticsInitializer, "AnalyticsInitializer");

}  // namespace game
