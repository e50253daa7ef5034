// BlockPool: memory blocks handed out and taken back by size, so that a container which keeps
// dropping and making nodes of a few sizes (a hash map's nodes, short lists) reuses the blocks it
// gave back instead of asking the heap again. PoolAllocator puts a standard container on a pool.
// Not thread-safe: a pool belongs to one owner, which outlives every container that uses it.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace engine {

class BlockPool {
public:
    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool() {
        for (Shelf& s : shelves_)
            for (void* p : s.blocks) ::operator delete(p);
    }

    void* Take(std::size_t bytes) {
        if (Shelf* s = Find(bytes); s && !s->blocks.empty()) {
            void* p = s->blocks.back();
            s->blocks.pop_back();
            return p;
        }
        return ::operator new(bytes);
    }
    void Give(void* p, std::size_t bytes) {
        Shelf* s = Find(bytes);
        if (!s) s = &shelves_.emplace_back(Shelf{bytes, {}});
        s->blocks.push_back(p);
    }

private:
    struct Shelf {
        std::size_t bytes;
        std::vector<void*> blocks;
    };
    Shelf* Find(std::size_t bytes) {
        for (Shelf& s : shelves_)
            if (s.bytes == bytes) return &s;
        return nullptr;
    }
    std::vector<Shelf> shelves_;  // a few sizes only: a linear search is the fastest
};

// A standard allocator on a BlockPool; without a pool it is the heap's.
template <class T>
class PoolAllocator {
public:
    using value_type = T;
    PoolAllocator() = default;
    explicit PoolAllocator(BlockPool* pool) : pool_(pool) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& o) : pool_(o.Pool()) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(pool_ ? pool_->Take(bytes) : ::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) {
        if (pool_)
            pool_->Give(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    BlockPool* Pool() const { return pool_; }
    template <class U>
    bool operator==(const PoolAllocator<U>& o) const {
        return pool_ == o.Pool();
    }

private:
    BlockPool* pool_ = nullptr;
};

}  // namespace engine
