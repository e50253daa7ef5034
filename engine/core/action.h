// Action: a stored callback with no arguments, passed along an event so that the receiver can
// call back into the raiser. It keeps its captures inline (no heap), so passing one through a
// raise allocates nothing.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class Action {
public:
    static constexpr size_t kCapacity = 48;

    Action() = default;
    Action(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Action>>>
    Action(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= kCapacity, "Action captures too much: keep captures small");
        static_assert(alignof(Fn) <= alignof(std::max_align_t));
        new (storage_) Fn(std::forward<F>(f));
        ops_ = &OpsFor<Fn>::ops;
    }
    Action(const Action& o) { CopyFrom(o); }
    Action(Action&& o) noexcept { CopyFrom(o); }
    Action& operator=(const Action& o) {
        if (this != &o) {
            Reset();
            CopyFrom(o);
        }
        return *this;
    }
    Action& operator=(Action&& o) noexcept { return *this = static_cast<const Action&>(o); }
    ~Action() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Calling an empty action does nothing.
    void operator()() const {
        if (ops_) ops_->call(const_cast<unsigned char*>(storage_));
    }
    void Reset() {
        if (ops_ && !ops_->trivial) ops_->destroy(storage_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        bool trivial;  // captures that copy as bytes (the usual case) skip the indirect calls
        void (*call)(void*);
        void (*copy)(void* dst, const void* src);
        void (*destroy)(void*);
    };
    template <class Fn>
    struct OpsFor {
        static void Call(void* p) { (*static_cast<Fn*>(p))(); }
        static void Copy(void* d, const void* s) { new (d) Fn(*static_cast<const Fn*>(s)); }
        static void Destroy(void* p) { static_cast<Fn*>(p)->~Fn(); }
        static constexpr Ops ops{std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>, &Call, &Copy,
                                 &Destroy};
    };
    void CopyFrom(const Action& o) {
        if (o.ops_) {
            if (o.ops_->trivial) {
                std::memcpy(storage_, o.storage_, kCapacity);
            } else {
                o.ops_->copy(storage_, o.storage_);
            }
            ops_ = o.ops_;
        }
    }

    alignas(std::max_align_t) unsigned char storage_[kCapacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
