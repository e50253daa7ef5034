// The one place that includes the coroutine library: every coroutine in the project (timed
// routines, generators in tests) names its types through engine::coro, never std directly.
//
// The native build (g++ 12, libstdc++) has C++20's <coroutine>. The web build (emscripten
// 3.1.6: clang 14 with libc++ 13) does not: libc++ 13 ships the same machinery only as
// <experimental/coroutine>, in std::experimental. Clang 14 accepts co_await/co_yield under plain
// -std=c++20 (no -fcoroutines-ts needed) and falls back to std::experimental::coroutine_traits,
// warning once per coroutine that this goes away in LLVM 15; the web compile flags switch that
// warning off with -Wno-deprecated-experimental-coroutine. Only the names below are exposed,
// so code written against them builds unchanged on both.
//
// Careful: no symmetric transfer (an await_suspend that returns a coroutine_handle). Clang
// lowers it to a WebAssembly tail call, and emscripten 3.1.6 rejects that ("'tail-call'
// feature not enabled") unless -mtail-call is given, which not every phone browser runs. The
// error shows at -O0 (the web compile check's level); an optimised build may hide it by luck.
// Let await_suspend return bool or void, and resume the next routine from the runner's loop.
#pragma once

#if __has_include(<version>)
#include <version>  // defines _LIBCPP_VERSION when the library is libc++
#endif

#if (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000) || !__has_include(<coroutine>)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::coroutine_traits;
using std::noop_coroutine;
using std::noop_coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#endif
