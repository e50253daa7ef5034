// CountdownText: the race overlay's "3", "2", "1", "GO", one second of game time apart from the
// moment the race panel first switches it on; a second after "GO" it hides itself. It counts
// once per creation: switched off and on again, it does not count again.
#pragma once

#include "engine/data/type_info.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/routine/routine.h"
#include "engine/text/text_label.h"

namespace game::ui {

class CountdownText : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CountdownText>&) {}

protected:
    void OnCreated() override;

private:
    engine::Routine CountdownRoutine();
    void Show(const char* text);

    engine::Ref<engine::TextLabel> _countdownText;
};

}  // namespace game::ui
