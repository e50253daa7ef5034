// The one place that includes the coroutine library. g++/libstdc++ ships <coroutine>; the web
// build's libc++ 13 only has the older <experimental/coroutine>. Code that writes coroutines
// (the timed routines) names the library types through engine::coro and never includes either
// header itself.
#pragma once

#include <cstddef>  // defines _LIBCPP_VERSION when the standard library is libc++

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <experimental/coroutine>
// clang warns at every coroutine that it found the traits in std::experimental; that is the only
// place this library has them.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#endif
