// Event: an ordered list of callbacks with a fixed argument list.
//
//   Subscribe appends. Unsubscribe removes the last subscription of the same handler on the
//   same object. Raise calls every callback in subscription order on the list as it was when
//   the raise began (a handler that unsubscribes another does not stop it being called this
//   time). Raising with no subscribers does nothing. Every raise is written to the trace as
//   "Owner.Event" with its arguments.
//
// The list is an immutable block shared with the raises that are walking it: changing the
// list makes a new block, and the old one is freed by the last raise that holds it. A raise
// therefore allocates nothing and needs no copy.
//
// The game's events are of two kinds. Class-wide events (a static member, such as
// Cash::OnCashCollection) last for the whole run, whatever scenes are loaded. Instance events
// (a member of a manager, such as GameManager::OnLevelStart) live as long as their owner.
// Subscribers subscribe before their first frame (in OnStart), in the order the game relies
// on, and their subscriptions end when they are destroyed.
//
// Components subscribe through engine::Subscriptions (subscription.h), which unsubscribes when
// the component goes, so no handler outlives its component. An event that goes first (an
// instance event of a manager whose scene unloads) tells those subscriptions, which then have
// nothing left to undo.
//
// Each event is also in the list of live events (live_events.h), which tools walk to see who
// listens to what; only making and ending an event touch that list.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/event/live_events.h"
#include "engine/trace/trace_args.h"

namespace engine {

// One subscription held by a Subscriptions list and linked into its event, so that whichever of
// the two goes first can tell the other.
class SubscriptionLink {
public:
    virtual ~SubscriptionLink() = default;
    // Unsubscribes from the event if it is still there; afterwards the link is inert.
    virtual void Remove() = 0;

protected:
    template <class...>
    friend class Event;
    SubscriptionLink* prev_ = nullptr;
    SubscriptionLink* next_ = nullptr;
};

template <class... Args>
class Event final : public EventBase {
    using Thunk = void (*)(void* obj, void* fn, const Args&...);
    struct Entry {
        void* obj;     // the subscribing object (null for a free function)
        void* fn;      // a free function, as a pointer-sized cookie
        Thunk thunk;   // identifies the handler: one thunk per (class, member function)
    };
    struct Block {
        int refs;      // 1 for the event's own hold, +1 per raise walking it
        int count;
        Entry entries[1];
    };

public:
    // `traceName` is "Owner.Event", e.g. "GameManager.OnLevelStart"; it must outlive the event.
    explicit Event(const char* traceName) : EventBase(traceName) {}
    ~Event() {
        for (SubscriptionLink* l = links_; l; l = l->next_) static_cast<Link*>(l)->event = nullptr;
        Release(list_);
    }

    template <auto Method, class C>
    void Subscribe(C* obj) {
        Add({static_cast<void*>(obj), nullptr, &MemberThunk<C, Method>});
    }
    template <auto Method, class C>
    void Unsubscribe(C* obj) {
        RemoveLast(static_cast<void*>(obj), nullptr, &MemberThunk<C, Method>);
    }
    // Subscribes like Subscribe<Method>(obj) and returns the link that undoes it; the caller
    // (Subscriptions) owns the link.
    template <auto Method, class C>
    SubscriptionLink* SubscribeLinked(C* obj) {
        const Entry e{static_cast<void*>(obj), nullptr, &MemberThunk<C, Method>};
        Add(e);
        auto* l = new Link(this, e);
        l->next_ = links_;
        if (links_) links_->prev_ = l;
        links_ = l;
        return l;
    }
    void Subscribe(void (*fn)(Args...)) { Add({nullptr, reinterpret_cast<void*>(fn), &FreeThunk}); }
    void Unsubscribe(void (*fn)(Args...)) { RemoveLast(nullptr, reinterpret_cast<void*>(fn), &FreeThunk); }

    bool HasSubscribers() const { return list_ && list_->count > 0; }
    int SubscriberCount() const { return list_ ? list_->count : 0; }

    std::vector<const void*> SubscriberObjects() const override {
        std::vector<const void*> objects;
        for (int i = 0; i < SubscriberCount(); ++i) objects.push_back(list_->entries[i].obj);
        return objects;
    }

    void Raise(const Args&... args) {
        if (TraceSink* sink = TraceSink::Current()) WriteEventLine(*sink, name_, args...);
        Block* b = list_;
        if (!b) return;
        ++b->refs;
        struct Hold {
            Block* b;
            ~Hold() { Release(b); }
        } hold{b};
        // A held block never changes, so its end is read once (the compiler cannot know that the
        // handlers leave it alone).
        const Entry* end = b->entries + b->count;
        for (const Entry* e = b->entries; e != end; ++e) e->thunk(e->obj, e->fn, args...);
    }

private:
    struct Link final : SubscriptionLink {
        Link(Event* ev, const Entry& en) : event(ev), entry(en) {}
        void Remove() override {
            if (!event) return;
            event->RemoveLast(entry.obj, entry.fn, entry.thunk);
            event->Unlink(this);
            event = nullptr;
        }
        Event* event;  // null once the event has gone
        Entry entry;
    };
    void Unlink(SubscriptionLink* l) {
        if (l->prev_) l->prev_->next_ = l->next_;
        else links_ = l->next_;
        if (l->next_) l->next_->prev_ = l->prev_;
        l->prev_ = l->next_ = nullptr;
    }

    template <class C, auto Method>
    static void MemberThunk(void* obj, void*, const Args&... args) {
        (static_cast<C*>(obj)->*Method)(args...);
    }
    static void FreeThunk(void*, void* fn, const Args&... args) {
        reinterpret_cast<void (*)(Args...)>(fn)(args...);
    }

    static Block* NewBlock(int count) {
        const size_t bytes = sizeof(Block) + sizeof(Entry) * size_t(count > 0 ? count - 1 : 0);
        auto* b = static_cast<Block*>(std::malloc(bytes));
        b->refs = 1;
        b->count = count;
        return b;
    }
    static void Release(Block* b) {
        if (b && --b->refs == 0) std::free(b);
    }

    void Add(const Entry& e) {
        const int n = SubscriberCount();
        Block* nb = NewBlock(n + 1);
        if (n) std::memcpy(nb->entries, list_->entries, sizeof(Entry) * size_t(n));
        nb->entries[n] = e;
        Release(list_);
        list_ = nb;
    }
    void RemoveLast(void* obj, void* fn, Thunk thunk) {
        const int n = SubscriberCount();
        for (int i = n - 1; i >= 0; --i) {
            const Entry& e = list_->entries[i];
            if (e.obj == obj && e.fn == fn && e.thunk == thunk) {
                Block* nb = n - 1 > 0 ? NewBlock(n - 1) : nullptr;
                if (nb) {
                    std::memcpy(nb->entries, list_->entries, sizeof(Entry) * size_t(i));
                    std::memcpy(nb->entries + i, list_->entries + i + 1, sizeof(Entry) * size_t(n - 1 - i));
                }
                Release(list_);
                list_ = nb;
                return;
            }
        }
    }

    Block* list_ = nullptr;
    SubscriptionLink* links_ = nullptr;  // the live links of Subscriptions, newest first
};

}  // namespace engine
