#pragma once

// The coroutine library as std::coroutine_handle, std::suspend_always, std::suspend_never and std::noop_coroutine on
// every standard library the game builds with. libc++ 13 (the browser build's) has them only in the Coroutines TS's
// <experimental/coroutine>; there the compiler also finds the promise through std::experimental::coroutine_traits,
// which must stay the only coroutine_traits.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std
{
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
