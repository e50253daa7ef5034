// The list of live events: a class-wide event is in it from before main, an instance event from
// when it is made until it goes (whichever order events go in, the rest stay listed), and each
// event shows its subscribers' objects in call order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/subscription.h"

using namespace engine;

namespace {

struct Owner {
    static inline Event<int> OnClassWide{"Owner.OnClassWide"};
};

struct Listener {
    Subscriptions subscriptions;
    void OnValue(int) {}
    void OnOther(int) {}
};

void FreeHandler(int) {}

std::vector<std::string> LiveNames() {
    std::vector<std::string> names;
    for (const EventBase* e = EventBase::FirstLive(); e; e = e->NextLive()) names.push_back(e->Name());
    return names;
}

bool IsLive(const std::string& name) {
    const std::vector<std::string> names = LiveNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

const EventBase* FindLive(const std::string& name) {
    for (const EventBase* e = EventBase::FirstLive(); e; e = e->NextLive())
        if (name == e->Name()) return e;
    return nullptr;
}

}  // namespace

TEST(LiveEventsTest, InstanceEventsAreListedWhileTheyLiveWhateverOrderTheyGoIn) {
    EXPECT_TRUE(IsLive("Owner.OnClassWide"));
    const size_t before = LiveNames().size();
    // Gone first, last, and in the middle of the list: the others stay listed each time.
    for (const int goesFirst : {0, 1, 2}) {
        SCOPED_TRACE(goesFirst);
        std::unique_ptr<Event<>> events[3] = {std::make_unique<Event<>>("Test.A"), std::make_unique<Event<>>("Test.B"),
                                              std::make_unique<Event<>>("Test.C")};
        EXPECT_EQ(LiveNames().size(), before + 3);
        const char* names[3] = {"Test.A", "Test.B", "Test.C"};
        events[goesFirst].reset();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(IsLive(names[i]), i != goesFirst) << names[i];
        EXPECT_TRUE(IsLive("Owner.OnClassWide"));
        for (auto& e : events) e.reset();
        EXPECT_EQ(LiveNames().size(), before);
    }
}

TEST(LiveEventsTest, SubscribersAreSeenInCallOrderOncePerSubscription) {
    Listener a, b;
    Event<int> ev{"Test.OnValue"};
    a.subscriptions.Add<&Listener::OnValue>(ev, &a);
    ev.Subscribe(&FreeHandler);
    b.subscriptions.Add<&Listener::OnValue>(ev, &b);
    a.subscriptions.Add<&Listener::OnOther>(ev, &a);
    Owner::OnClassWide.Subscribe<&Listener::OnValue>(&b);

    const EventBase* seen = FindLive("Test.OnValue");
    ASSERT_EQ(seen, &ev);
    EXPECT_EQ(seen->SubscriberObjects(), (std::vector<const void*>{&a, nullptr, &b, &a}));
    EXPECT_EQ(FindLive("Owner.OnClassWide")->SubscriberObjects(), (std::vector<const void*>{&b}));

    a.subscriptions.Clear();
    ev.Unsubscribe(&FreeHandler);
    EXPECT_EQ(seen->SubscriberObjects(), (std::vector<const void*>{&b}));
    Owner::OnClassWide.Unsubscribe<&Listener::OnValue>(&b);
    EXPECT_TRUE(FindLive("Owner.OnClassWide")->SubscriberObjects().empty());
}
