// Haptics: every impact the game asks for is recorded, passed to the installed backend (the web
// platform's vibration) and the game's strength codes 4, 5 and 6 mean light, medium and heavy.
#include <gtest/gtest.h>

#include "engine/haptics/haptics.h"
#include "engine/runtime/runtime.h"

using namespace engine;

TEST(Haptics, ImpactsAreRecordedAndReachTheBackend) {
    Runtime rt{RuntimeConfig{}};
    HapticsService& h = rt.Get<HapticsService>();
    h.Impact(HapticImpact::Light);  // the default backend is silent
    std::vector<HapticImpact> played;
    h.SetBackend([&](HapticImpact i) { played.push_back(i); });
    h.Impact(5);
    h.Impact(6);
    h.Impact(42);  // not a strength: recorded, not played
    EXPECT_EQ(h.Requests(), (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Medium, HapticImpact::Heavy,
                                                       HapticImpact(42)}));
    EXPECT_EQ(played, (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Heavy}));
    EXPECT_STREQ(HapticImpactName(HapticImpact(4)), "Light");
    h.ClearRequests();
    EXPECT_TRUE(h.Requests().empty());
}
