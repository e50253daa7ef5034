// AnalyticsInitializer: starts the run's analytics once, from the start-up scene, and stays
// alive (idle) for the rest of the run beside the Initializer.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"

namespace game {

class AnalyticsInitializer : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<AnalyticsInitializer>&) {}

protected:
    void OnCreated() override;

private:
    // The runtime has no analytics service yet; this is where it gets started, once per run.
    static void InitialiseAnalytics();
};

}  // namespace game
