// The base of everything that lives in a scene (objects and components): an identity in the
// liveness table and a name. Destroyed objects count as absent in every presence test.
#pragma once

#include <string>

#include "engine/object/liveness.h"

namespace engine {

class Object {
public:
    Object() : id_(LivenessTable::Register()) {}
    virtual ~Object() { LivenessTable::Kill(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    bool IsAlive() const { return LivenessTable::IsAlive(id_); }

protected:
    // The runtime calls this when the object is destroyed: from then on it is absent, even
    // though its memory lives on until the end of the frame.
    void MarkDead() { LivenessTable::Kill(id_); }
    friend class Runtime;

private:
    ObjectId id_;
};

// True when `o` is a live object. Takes any pointer, so it also answers for raw pointers kept
// by game code; a dangling raw pointer is not safe to test, use a Ref for that.
inline bool IsLive(const Object* o) { return o != nullptr && o->IsAlive(); }

// A reference that can tell a destroyed object from a live one.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), id_(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.Raw()), id_(o.RawId()) {}

    // The object when it is live, otherwise nullptr.
    T* Get() const { return LivenessTable::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return LivenessTable::IsAlive(id_); }
    bool IsAlive() const { return LivenessTable::IsAlive(id_); }
    // True when the reference was set, live or not (an authored reference that later died).
    bool WasSet() const { return id_.slot != 0; }

    T* Raw() const { return ptr_; }
    ObjectId RawId() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T* ptr_ = nullptr;
    ObjectId id_{};
};

}  // namespace engine
