// The harness's demo: a tap anywhere raises DemoTapper.OnTapped with the running count,
// stores the count in the settings and shows it on a label.
#pragma once

#include <string>

#include "engine/data/type_info.h"
#include "engine/event/event.h"
#include "engine/object/component.h"
#include "engine/text/text_label.h"

namespace fixtures {

class DemoTapper : public engine::Component {
public:
    static inline engine::Event<int> OnTapped{"DemoTapper.OnTapped"};

    static void Describe(engine::TypeBuilder<DemoTapper>& t) {
        t.Field("_label", &DemoTapper::_label).Field("_settingKey", &DemoTapper::_settingKey).Field("_prefix", &DemoTapper::_prefix);
    }

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::TextLabel> _label;
    std::string _settingKey = "DemoTaps";
    std::string _prefix = "Taps: ";
    int taps_ = 0;
};

}  // namespace fixtures
