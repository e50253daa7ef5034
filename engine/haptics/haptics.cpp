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

void HapticsService::Impact(HapticImpact impact) {
    requests_.push_back(impact);
    if (backend_) backend_(impact);
}

void HapticsService::Impact(int code) {
    const auto impact = HapticImpact(code);
    if (impact != HapticImpact::Light && impact != HapticImpact::Medium && impact != HapticImpact::Heavy) {
        requests_.push_back(impact);
        return;
    }
    Impact(impact);
}

TUNERUN_REGISTER_SERVICE(HapticsService);

}  // namespace engine
