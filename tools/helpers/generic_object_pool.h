// GenericObjectPool<T>: a one-instance component that hands out copies of one template object
// and takes them back, so that short effects shown again and again (the cash burst) reuse
// copies instead of making and destroying one per use.
//
// The pool knows only its idle copies, all inactive, in a first-in-first-out queue. It fills
// nothing at creation: the first Get makes the first batch of `_initialPoolSize` copies, and
// every Get that finds the queue empty makes another batch. It never destroys a copy, and a copy
// that comes back keeps its position, parent and state. There is one pool per item type T,
// reached through Singleton<GenericObjectPool<T>>::Instance().
//
// A concrete pool derives from this, calls DescribeBase from its own Describe and registers
// itself as a component.
#pragma once

#include <algorithm>
#include <deque>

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
        if (_poolObjects.empty()) AddObjects(std::max(_initialPoolSize, 1));
        if (_poolObjects.empty()) return nullptr;
        engine::Ref<T> next = _poolObjects.front();
        _poolObjects.pop_front();
        return next.Get();
    }

    // Takes a copy back: it is switched off and queued behind the other idle copies. The pool
    // does not check whether it is already queued.
    void ReturnToPool(T* objectToReturn) {
        objectToReturn->gameObject().SetActive(false);
        _poolObjects.push_back(objectToReturn);
    }

    // Idle copies waiting in the queue (tests, tools).
    int IdleCount() const { return int(_poolObjects.size()); }

    template <class D>
    static void DescribeBase(engine::TypeBuilder<D>& t) {
        Singleton<GenericObjectPool<T>>::DescribeBase(t);
        t.Field("_initialPoolSize", &GenericObjectPool::_initialPoolSize)
            .Field("_objectTemplate", &GenericObjectPool::_objectTemplate);
    }

protected:
    GenericObjectPool() = default;

private:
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
            _poolObjects.push_back(copy->template GetComponent<T>());
        }
    }

    int _initialPoolSize = 1;
    engine::Ref<T> _objectTemplate;
    std::deque<engine::Ref<T>> _poolObjects;
};

}  // namespace tools::helpers
