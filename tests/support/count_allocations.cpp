// The counting operator new and delete of count_allocations.h.
#include "support/count_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
namespace {
std::atomic<long> g_allocationCount{0};
}
long AllocationCount() { return g_allocationCount.load(std::memory_order_relaxed); }
}  // namespace testsupport

// g++ 12 flags free() inside a replaced operator delete as a mismatch; here it is the match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every form is replaced, so each pointer meets the delete that matches its new.
void* operator new(std::size_t n) {
    testsupport::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    testsupport::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    testsupport::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    const std::size_t al = std::size_t(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
