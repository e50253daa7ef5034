// Counts every heap allocation of the program that includes it, for tests and benchmarks that
// show a step allocates nothing once warm: read AllocationCount() before and after.
//
// It replaces the global operator new and delete, so include it in exactly one source file of a
// test binary (or benchmark).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
inline std::atomic<long> g_allocationCount{0};
inline long AllocationCount() { return g_allocationCount.load(std::memory_order_relaxed); }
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
