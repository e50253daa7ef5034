// GenericObjectPool<T>: a one-instance component that hands out copies of one template object
// and takes them back, so that short effects shown again and again (the cash burst) reuse
// copies instead of making and destroying one per use.
//
// The pool knows only its idle copies, all inactive, in a first-in-first-out queue (a ring that
// grows only when the pool makes copies, so taking and returning them allocates nothing; a
// double-ended queue would take a new block now and then as the queue moves along). It fills
// nothing at creation: the first Get makes the first batch of `_initialPoolSize` copies, and
// every Get that finds the queue empty makes another batch. It never destroys a copy, and a copy
// that comes back keeps its position, parent and state. There is one pool per item type T,
// reached through Singleton<GenericObjectPool<T>>::Instance().
//
// A concrete pool derives from this, calls DescribeBase from its own Describe and registers
// itself as a component.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/runtime/runtime.h"
#include "tools/helpers/debug_utils.h"
#include "tools/helpers/singleton.h"

namespace tools::helpers {

template <class T>
class GenericObjectPool : public Singleton<GenericObjectPool<T>> {
public:
    // An idle copy, still inactive: the caller places it and then activates it. Null when the
    // pool has no template to copy, or when the oldest idle copy was destroyed meanwhile (copies
    // belong to the scene they were made in, so they end with it even if the pool lives on).
    T* Get() {
        // A batch below 1 would leave an empty pool unable to hand anything out; it counts as 1.
        if (idle_ == 0) AddObjects(std::max(_initialPoolSize, 1));
        if (idle_ == 0) return nullptr;
        engine::Ref<T> next = _poolObjects[front_];
        _poolObjects[front_] = nullptr;
        front_ = (front_ + 1) % _poolObjects.size();
        --idle_;
        return next.Get();
    }

    // Takes a copy back: it is switched off and queued behind the other idle copies. The pool
    // does not check whether it is already queued.
    void ReturnToPool(T* objectToReturn) {
        objectToReturn->gameObject().SetActive(false);
        Queue(objectToReturn);
    }

    // Idle copies waiting in the queue (tests, tools).
    int IdleCount() const { return int(idle_); }

    template <class D>
    static void DescribeBase(engine::TypeBuilder<D>& t) {
        Singleton<GenericObjectPool<T>>::DescribeBase(t);
        t.Field("_initialPoolSize", &GenericObjectPool::_initialPoolSize)
            .Field("_objectTemplate", &GenericObjectPool::_objectTemplate);
    }

protected:
    GenericObjectPool() = default;

private:
    // Puts a copy at the back of the queue, making the ring twice as large when it is full.
    void Queue(T* object) {
        if (idle_ == _poolObjects.size()) {
            std::vector<engine::Ref<T>> larger(std::max<size_t>(8, 2 * _poolObjects.size()));
            for (size_t i = 0; i < idle_; ++i) larger[i] = _poolObjects[(front_ + i) % _poolObjects.size()];
            _poolObjects.swap(larger);
            front_ = 0;
        }
        _poolObjects[(front_ + idle_) % _poolObjects.size()] = object;
        ++idle_;
    }

    void AddObjects(int count) {
        T* original = _objectTemplate.Get();
        if (!original) {
            if (count > 0)
                DebugUtils::LogError("No object template on the pool of \"" + this->gameObject().Name() + "\"!");
            return;
        }
        for (int i = 0; i < count; ++i) {
            engine::GameObject* copy = this->runtime().Instantiate(original->gameObject());
            copy->SetActive(false);
            Queue(copy->template GetComponent<T>());
        }
    }

    int _initialPoolSize = 1;
    engine::Ref<T> _objectTemplate;
    std::vector<engine::Ref<T>> _poolObjects;  // the ring: idle_ copies from front_ on
    size_t front_ = 0;
    size_t idle_ = 0;
};

}  // namespace tools::helpers
