#pragma once
// The coroutine library's types under engine names: <coroutine> where the standard library has it,
// else <experimental/coroutine>, which libc++ 13 offers instead (the compiler finds its traits
// there). Code that writes coroutines names engine::CoroutineHandle and friends, never std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace engine {

#if __has_include(<coroutine>)
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
#else
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
#endif

}  // namespace engine
