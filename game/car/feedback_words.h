// FeedbackSO: the words a gate's feedback popup picks from, and their colour. The pick uses the
// run's seeded random numbers, so a replay with the same seed shows the same words.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/data/asset.h"
#include "engine/data/type_info.h"

namespace engine {
class Runtime;
}

namespace game {

class FeedbackSO : public engine::DataAsset {
public:
    // A word drawn uniformly from the list with the current run's random numbers; an empty list
    // (an authoring slip) gives an empty word.
    const std::string& GetRandomFeedback() const;
    const std::string& GetRandomFeedback(engine::Runtime& runtime) const;
    const engine::Color& GetFeedbackColor() const { return _feedbackColor; }
    const std::vector<std::string>& FeedbackList() const { return _feedbackList; }

    static void Describe(engine::TypeBuilder<FeedbackSO>& t) {
        t.Field("_feedbackList", &FeedbackSO::_feedbackList).Field("_feedbackColor", &FeedbackSO::_feedbackColor);
    }

private:
    std::vector<std::string> _feedbackList;
    engine::Color _feedbackColor{0, 0, 0, 1};
};

}  // namespace game
