#pragma once
// Routines: C++20 coroutines that the engine resumes once per frame, started on a component.
//
//   Routine Blink(Image* image) {
//       co_await WaitForSeconds{0.5f};       // game time (stops while timeScale is 0)
//       co_await WaitForSecondsRealtime{1};  // real time
//       co_await NextFrame{};
//       co_await WaitForEndOfFrame{};
//       co_await WaitUntil{[&] { return ready; }};
//       co_await Fade(image);                // a nested routine: runs until it ends
//   }
//
// A routine starts suspended and runs to its first wait when started. Only the waits above can be
// awaited. Wait objects are small values; the cached ones of the framework are awaited by reference.
// WARNING: a coroutine lambda's captures die with the lambda object; write routines as functions
// (or member functions) and pass what they need as parameters, which the coroutine frame keeps.
// Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};  // the engine has no fixed step: waits for the next frame
struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
class WaitUntil {
public:
    explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool Ready() const { return predicate_ && predicate_(); }

private:
    std::function<bool()> predicate_;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    long long frame = 0;  // the frame in which the wait began
    double deadline = 0;  // for timed waits
    const WaitUntil* until = nullptr;
    std::uint64_t child = 0;  // the nested routine's id
};

class RoutineRunner;

class Routine {
public:
    struct promise_type;
    using Handle = CoroutineHandle<promise_type>;

    struct Awaiter {
        WaitState wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle handle) const noexcept { handle.promise().wait = wait; }
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        Routine* child;
        bool await_ready() const noexcept { return !child->handle_ || child->handle_.done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        RoutineRunner* runner = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        Awaiter await_transform(NextFrame) const;
        Awaiter await_transform(WaitForFixedUpdate) const;
        Awaiter await_transform(WaitForEndOfFrame) const;
        Awaiter await_transform(const WaitForSeconds& wait) const;
        Awaiter await_transform(const WaitForSecondsRealtime& wait) const;
        Awaiter await_transform(const WaitUntil& wait) const;
        ChildAwaiter await_transform(Routine&& child) const { return ChildAwaiter{&child}; }
        ChildAwaiter await_transform(Routine& child) const { return ChildAwaiter{&child}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;  // deleted on purpose: one owner per coroutine frame
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine
