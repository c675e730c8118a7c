/*
 * Drives a component through its lifecycle and ties it to the frame lists and routines. Activate
 * wakes it once, then RefreshLive compares the wanted state with live_ and, on a change, updates
 * the FrameLoop before calling the hook. RunDestroy is the final step and bypasses RefreshLive.
 * Hooks run through Guarded, and delayed calls are ordinary routines whose handles are kept in
 * invokes_.
 */
#include "engine/world/Component.h"

#include <fmt/format.h>

#include "engine/core/Guarded.h"
#include "engine/world/FrameLoop.h"
#include "engine/world/GameObject.h"
#include "engine/world/RoutineRunner.h"
#include "engine/world/World.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::Current().NoteObjectChange(*gameObject_);
    RefreshLive();
}

// Reached only when a class has no override or calls the base. Clearing usesUpdate_ also stops
// FrameLoop::Add from listing the component again when it is re-enabled, so an override that still
// wants updates must not call this.
void Component::Update() {
    usesUpdate_ = false;
    World::Current().frame().DropUpdate(this);
}

void Component::LateUpdate() {
    usesLateUpdate_ = false;
    World::Current().frame().DropLateUpdate(this);
}

void Component::Activate() {
    if (destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (!awoken_) {
        // Set before the hook, so a nested Activate cannot run Awake twice.
        awoken_ = true;
        Guarded(this, "Awake", [this] { Awake(); });
        if (!IsAlive()) return;  // Awake may destroy its own object
    }
    RefreshLive();
}

void Component::RefreshLive() {
    const bool shouldBeLive =
        awoken_ && !destroyed_ && IsAlive() && enabled_ && gameObject_->activeInHierarchy();
    if (shouldBeLive == live_) return;
    // The state and the lists change before the hook. If OnEnable disables the component, the
    // nested call sees live_ as true, takes it off the lists and runs OnDisable.
    live_ = shouldBeLive;
    World::Current().NoteObjectChange(*gameObject_);
    FrameLoop& frame = World::Current().frame();
    if (live_) {
        if (started_) {
            frame.Add(this);
        } else {
            frame.QueueStart(this);  // joins the frame lists once started
        }
        Guarded(this, "OnEnable", [this] { OnEnable(); });
    } else {
        frame.Remove(this);
        Guarded(this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::RunDestroy() {
    if (destroyed_) return;
    if (live_) {
        // Cleared first so that OnDisable is not repeated by a nested call.
        live_ = false;
        World::Current().frame().Remove(this);
        Guarded(this, "OnDisable", [this] { OnDisable(); });
    }
    destroyed_ = true;
    World::Current().NoteHierarchyChange();
    World::Current().routines().StopAll(this);
    // The routines are already stopped here, and destroyed_ makes a nested RunDestroy return at
    // once. A component that never woke gets no OnDestroy.
    if (awoken_) Guarded(this, "OnDestroy", [this] { OnDestroy(); });
    ReleaseHandles();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!live_) {
        Log::Error(
            fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!", name()));
        return {};
    }
    return World::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    World::Current().routines().Stop(handle);
}
void Component::StopAllRoutines() {
    World::Current().routines().StopAll(this);
}

namespace {
// Parameters are taken by value because the coroutine outlives the call that made it. With delay 2
// and repeatRate 0.5 the action runs after about 2, 2.5 and 3 seconds, and so on until stopped.
Routine InvokeRoutine(std::function<void()> action, float delay, float repeatRate, bool repeat) {
    co_await WaitForSeconds{delay};
    action();
    while (repeat) {
        co_await WaitForSeconds{repeatRate};
        action();
    }
}
}  // namespace

void Component::Invoke(std::function<void()> action, float delay) {
    if (!action) return;
    PruneInvokes();
    invokes_.push_back(StartRoutine(InvokeRoutine(std::move(action), delay, 0, false)));
}

void Component::InvokeRepeating(std::function<void()> action, float delay, float repeatRate) {
    if (!action) return;
    PruneInvokes();
    invokes_.push_back(StartRoutine(InvokeRoutine(std::move(action), delay, repeatRate, true)));
}

// Drops handles of finished calls before a new one is added; otherwise the list would grow with
// every Invoke.
void Component::PruneInvokes() {
    RoutineRunner& routines = World::Current().routines();
    std::erase_if(invokes_, [&](RoutineHandle handle) { return !routines.IsRunning(handle); });
}

// Stops only routines begun by Invoke and InvokeRepeating; others keep running.
void Component::CancelInvoke() {
    for (RoutineHandle handle : invokes_)
        StopRoutine(handle);
    invokes_.clear();
}

}  // namespace engine
