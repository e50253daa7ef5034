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
    // Starts the runtime's analytics service, once per run.
    void InitialiseAnalytics();
};

}  // namespace game
