/*
 * Picks a word by a random index from the run, or the first word when no run is current.
 */
#include "game/car/feedback_words.h"

#include "engine/runtime/runtime.h"

namespace game {

namespace {
// Returned by reference, so it must outlive the call.
const std::string kNone;
}

const std::string& FeedbackSO::GetRandomFeedback() const {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return _feedbackList.empty() ? kNone : _feedbackList.front();
    return GetRandomFeedback(*rt);
}

const std::string& FeedbackSO::GetRandomFeedback(engine::Runtime& runtime) const {
    if (_feedbackList.empty()) return kNone;
    return _feedbackList[size_t(runtime.RandomRange(0, int(_feedbackList.size())))];
}

TUNERUN_DATA_ASSET(FeedbackSO, "FeedbackSO");

}  // namespace game
