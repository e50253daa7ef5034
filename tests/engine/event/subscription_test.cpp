// Subscriptions end themselves: whichever goes first, the holder or the event, the other is left
// consistent, and what a holder adds keeps the event's order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/event/subscription.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

struct Holder {
    std::string name;
    Subscriptions subscriptions;
    void OnValue(int v) { g_calls.push_back(name + ":" + std::to_string(v)); }
    void OnOther(int v) { g_calls.push_back(name + ".other:" + std::to_string(v)); }
};

class SubscriptionTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

}  // namespace

TEST_F(SubscriptionTest, HandlersGoWithTheirHolderAndOthersKeepTheirOrder) {
    Event<int> ev{"Test.OnValue"};
    Holder a{"a", {}};
    auto b = std::make_unique<Holder>();
    b->name = "b";
    a.subscriptions.Add<&Holder::OnValue>(ev, &a);
    b->subscriptions.Add<&Holder::OnValue>(ev, b.get());
    a.subscriptions.Add<&Holder::OnOther>(ev, &a);
    ev.Raise(1);
    b.reset();
    ev.Raise(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "b:1", "a.other:1", "a:2", "a.other:2"}));
    EXPECT_EQ(ev.SubscriberCount(), 2);
}

TEST_F(SubscriptionTest, AnEventThatGoesFirstLeavesNothingToUndo) {
    Holder a{"a", {}};
    {
        Event<int> first{"Test.First"};
        Event<int> second{"Test.Second"};
        a.subscriptions.Add<&Holder::OnValue>(first, &a);
        a.subscriptions.Add<&Holder::OnValue>(second, &a);
        second.Raise(5);
    }  // both events end while a still holds its subscriptions
    a.subscriptions.Clear();  // must not touch the dead events (the sanitizer build checks)
    EXPECT_TRUE(a.subscriptions.Empty());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:5"}));
}

TEST_F(SubscriptionTest, ClearEndsTheHoldersSubscriptionsOnlyAndMayBeFollowedByNewOnes) {
    Event<int> ev{"Test.OnValue"};
    Holder a{"a", {}}, b{"b", {}};
    a.subscriptions.Add<&Holder::OnValue>(ev, &a);
    ev.Subscribe<&Holder::OnValue>(&b);  // a hand-made subscription is not the holder's to end
    a.subscriptions.Clear();
    ev.Raise(3);
    a.subscriptions.Add<&Holder::OnOther>(ev, &a);
    ev.Raise(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:3", "b:4", "a.other:4"}));
    ev.Unsubscribe<&Holder::OnValue>(&b);
}
