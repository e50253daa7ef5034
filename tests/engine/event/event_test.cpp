// The event rules: subscribe appends, unsubscribe removes the last subscription of the same
// handler on the same object, a raise walks the list as it was when it began, and a raise
// with no subscribers does nothing. Every raise is traced with its arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/event.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    Event<int>* ev = nullptr;
    Listener* victim = nullptr;
    void OnValue(int v) { g_calls.push_back(name + ":" + std::to_string(v)); }
    void Other(int v) { g_calls.push_back(name + ".other:" + std::to_string(v)); }
    void UnsubscribeVictim(int v) {
        g_calls.push_back(name + " drops " + victim->name);
        ev->Unsubscribe<&Listener::OnValue>(victim);
    }
    void SubscribeSelfAgain(int v) {
        g_calls.push_back(name + " adds");
        ev->Subscribe<&Listener::OnValue>(this);
    }
};

void FreeHandler(int v) { g_calls.push_back("free:" + std::to_string(v)); }

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Event<int> ev{"Test.OnValue"};
    Listener a{"a"}, b{"b"};
};

}  // namespace

TEST_F(EventTest, SubscribersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    ev.Subscribe<&Listener::OnValue>(&a);
    ev.Subscribe(&FreeHandler);
    ev.Subscribe<&Listener::OnValue>(&b);
    ev.Subscribe<&Listener::OnValue>(&a);
    ev.Raise(7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:7", "free:7", "b:7", "a:7"}));
}

TEST_F(EventTest, UnsubscribeRemovesTheLastMatchingSubscriptionOnly) {
    ev.Subscribe<&Listener::OnValue>(&a);
    ev.Subscribe<&Listener::OnValue>(&b);
    ev.Subscribe<&Listener::OnValue>(&a);
    ev.Subscribe<&Listener::Other>(&a);
    ev.Unsubscribe<&Listener::OnValue>(&a);   // the third one
    ev.Unsubscribe<&Listener::OnValue>(&b);
    ev.Unsubscribe<&Listener::OnValue>(&b);   // nothing left to remove: no effect
    ev.Unsubscribe(&FreeHandler);             // never subscribed: no effect
    ev.Raise(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "a.other:1"}));
    EXPECT_EQ(ev.SubscriberCount(), 2);
}

TEST_F(EventTest, ARaiseWalksTheListAsItWasWhenItBegan) {
    a.ev = &ev;
    a.victim = &b;
    ev.Subscribe<&Listener::UnsubscribeVictim>(&a);
    ev.Subscribe<&Listener::OnValue>(&b);
    Listener c{"c"};
    c.ev = &ev;
    ev.Subscribe<&Listener::SubscribeSelfAgain>(&c);
    ev.Raise(3);
    // b was unsubscribed during the raise but still ran; c's new subscription waits for the next.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a drops b", "b:3", "c adds"}));
    g_calls.clear();
    ev.Raise(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a drops b", "c adds", "c:4"}));
}

TEST_F(EventTest, RaisingWithNoSubscribersDoesNothingButIsTraced) {
    EXPECT_FALSE(ev.HasSubscribers());
    TraceSink sink;
    sink.OpenInMemory();
    TraceSink::SetCurrent(&sink);
    ev.Raise(5);
    Event<Vec3, Color, Action, bool, float> rich{"Owner.Rich"};
    rich.Raise(Vec3(1, 2.5f, -3), Color(1, 0, 0, 0.5f), Action([] {}), true, 0.1f);
    Event<> bare{"Owner.Bare"};
    bare.Raise();
    TraceSink::SetCurrent(nullptr);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(sink.Memory(),
              "{\"f\":0,\"t\":0,\"ev\":\"Test.OnValue\",\"args\":[5]}\n"
              "{\"f\":0,\"t\":0,\"ev\":\"Owner.Rich\",\"args\":[[1,2.5,-3],[1,0,0,0.5],\"action\",true,0.1]}\n"
              "{\"f\":0,\"t\":0,\"ev\":\"Owner.Bare\"}\n");
}

TEST(ActionTest, KeepsItsCapturesAndCallsBack) {
    int hits = 0;
    Action empty;
    empty();  // an empty action does nothing
    Action act = [&hits, n = 3] { hits += n; };
    Action copy = act;
    act();
    copy();
    EXPECT_EQ(hits, 6);
    EXPECT_FALSE(bool(empty));
    EXPECT_TRUE(bool(copy));
}
