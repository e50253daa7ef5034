// Subscriptions: the events a component listens to, ended together when the component goes.
//
// A component keeps one as a member and subscribes through it:
//
//     subscriptions_.Add<&ScorePanel::UIManager_OnScoreUpdate>(ui->OnScoreUpdate, this);
//
// When the component is destroyed, the member's destructor unsubscribes every handler it added,
// so a handler can never be called on a component that is gone, and no hand-written
// unsubscription has to mirror the subscription. An event that goes first (an instance event of a
// manager in a scene that unloads first) leaves nothing to undo. Clear() ends them early, for a
// component that stops listening while it lives (when switched off, say).
//
// Subscribing allocates (a link per handler); raising an event still allocates nothing.
#pragma once

#include <vector>

#include "engine/event/event.h"

namespace engine {

class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() { Clear(); }

    // Appends obj's Method to the event's subscribers, in call order after those already there.
    template <auto Method, class C, class... Args>
    void Add(Event<Args...>& event, C* obj) {
        links_.push_back(event.template SubscribeLinked<Method>(obj));
    }

    // Unsubscribes everything added so far, newest first.
    void Clear() {
        for (auto it = links_.rbegin(); it != links_.rend(); ++it) {
            (*it)->Remove();
            delete *it;
        }
        links_.clear();
    }

    bool Empty() const { return links_.empty(); }

private:
    std::vector<SubscriptionLink*> links_;
};

}  // namespace engine
