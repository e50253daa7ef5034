// The events that exist now, and who listens to each: for tools that describe the game (the
// events map, scripts/events-map), never for the game's own logic, which raises and subscribes.
//
// Every Event is an EventBase. An event joins the list when it is made and leaves it when it
// goes: a class-wide event (a static member) stays in it for the whole run, an instance event (a
// member of a manager or a component) as long as its owner lives. Joining and leaving only link
// two pointers, so making an event allocates nothing, and raising one does not touch the list.
// Like the events themselves, the list belongs to the main thread.
//
//     for (const engine::EventBase* e = engine::EventBase::FirstLive(); e; e = e->NextLive())
//         for (const void* who : e->SubscriberObjects()) ...
#pragma once

#include <vector>

namespace engine {

class EventBase {
public:
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    // "Owner.Event", as the trace writes it.
    const char* Name() const { return name_; }
    // The objects of the subscriptions in call order, one per subscription (an object that
    // subscribed twice is there twice); null for a free function. It allocates the list: it is a
    // look for tools, not for frames.
    virtual std::vector<const void*> SubscriberObjects() const = 0;

    // The live events, newest first; null after the last.
    static const EventBase* FirstLive() { return first_; }
    const EventBase* NextLive() const { return next_; }

protected:
    explicit EventBase(const char* name) : name_(name) {
        next_ = first_;
        if (first_) first_->prev_ = this;
        first_ = this;
    }
    ~EventBase() {
        if (prev_) prev_->next_ = next_;
        else first_ = next_;
        if (next_) next_->prev_ = prev_;
    }

    const char* name_;

private:
    EventBase* prev_ = nullptr;
    EventBase* next_ = nullptr;
    // Constant-initialised, so class-wide events made by static initialisers in any order all
    // find it ready.
    static inline constinit EventBase* first_ = nullptr;
};

}  // namespace engine
