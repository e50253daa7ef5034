#include "engine/haptics/haptics.h"

namespace engine {

const char* HapticImpactName(HapticImpact impact) {
    switch (impact) {
        case HapticImpact::Light: return "Light";
        case HapticImpact::Medium: return "Medium";
        case HapticImpact::Heavy: return "Heavy";
    }
    return "Unknown";
}

int HapticPulseMilliseconds(HapticImpact impact) {
    // Short enough to read as a tap rather than a buzz; each strength clearly longer than the last.
    switch (impact) {
        case HapticImpact::Light: return 10;
        case HapticImpact::Medium: return 20;
        case HapticImpact::Heavy: return 40;
    }
    return 0;
}

void HapticsService::Record(HapticImpact impact) {
    // The record keeps the latest requests in the room it was given, so a long run's gates and
    // pickups never make it grow.
    if (requests_.size() == kRecordCapacity) requests_.erase(requests_.begin(), requests_.begin() + kRecordCapacity / 2);
    requests_.push_back(impact);
}

void HapticsService::Impact(HapticImpact impact) {
    Record(impact);
    if (backend_) backend_(impact);
}

void HapticsService::Impact(int code) {
    const auto impact = HapticImpact(code);
    if (impact != HapticImpact::Light && impact != HapticImpact::Medium && impact != HapticImpact::Heavy) {
        Record(impact);
        return;
    }
    Impact(impact);
}

TUNERUN_REGISTER_SERVICE(HapticsService);

}  // namespace engine
