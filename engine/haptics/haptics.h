// Haptic impacts of three strengths. The game asks through this service; a backend does the
// impact. Desktop and headless runs keep the default backend, which does nothing but count; the
// web platform installs one that calls the browser's vibration. Every request is recorded (the
// latest few hundred), so tests can see what the game asked for.
#pragma once

#include <functional>
#include <vector>

#include "engine/runtime/service.h"

namespace engine {

// The codes a haptic service knows for a light, medium and heavy impact (the game passes its
// own strength codes through unchanged).
enum class HapticImpact { Light = 4, Medium = 5, Heavy = 6 };

const char* HapticImpactName(HapticImpact impact);
// How long a backend that can only vibrate (the browser) buzzes for each strength.
int HapticPulseMilliseconds(HapticImpact impact);

class HapticsService : public RuntimeService {
public:
    using Backend = std::function<void(HapticImpact)>;

    HapticsService() { requests_.reserve(kRecordCapacity); }

    void Impact(HapticImpact impact);
    // A code from the game; codes other than the three impacts are recorded and not played.
    void Impact(int code);
    // Null restores the default (silent) backend.
    void SetBackend(Backend backend) { backend_ = std::move(backend); }

    const std::vector<HapticImpact>& Requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

private:
    static constexpr size_t kRecordCapacity = 256;
    void Record(HapticImpact impact);

    Backend backend_;
    std::vector<HapticImpact> requests_;
};

}  // namespace engine
