/*
 * Turns each co_await into a WaitState on the coroutine's promise and resumes the routines whose
 * wait is over, in one pass for frame waits and another for end-of-frame waits. Start and a nested
 * co_await both go through Launch, which runs the routine to its first wait at once. Finish only
 * marks a routine that is in the middle of a step, so a coroutine frame is not destroyed under its
 * own running code. passDepth_ counts the passes and launches in progress and holds Compact back,
 * which keeps entries and indexes valid meanwhile.
 */
#include "engine/world/RoutineRunner.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Component.h"

namespace engine {

namespace {
const TimeState& Clock() {
    return Engine::Current().time();
}

Routine::Awaiter Timed(WaitKind kind, double deadline) {
    WaitState wait;
    wait.kind = kind;
    wait.frame = Clock().frameCount;
    wait.deadline = deadline;
    return {wait};
}
}  // namespace

Routine::Awaiter Routine::promise_type::await_transform(NextFrame) const {
    return Timed(WaitKind::NextFrame, 0);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) const {
    return Timed(WaitKind::NextFrame, 0);
}
Routine::Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) const {
    return Timed(WaitKind::EndOfFrame, 0);
}
// The deadline is fixed when the wait begins: 0.5 seconds awaited at time 10.0 gives 10.5. Zero
// seconds still waits for a later frame, because IsReady demands one.
Routine::Awaiter Routine::promise_type::await_transform(const WaitForSeconds& wait) const {
    return Timed(WaitKind::GameTime, Clock().time + wait.seconds);
}
Routine::Awaiter Routine::promise_type::await_transform(const WaitForSecondsRealtime& wait) const {
    return Timed(WaitKind::RealTime, Clock().realtimeSinceStartup + wait.seconds);
}
Routine::Awaiter Routine::promise_type::await_transform(const WaitUntil& wait) const {
    Awaiter awaiter = Timed(WaitKind::Until, 0);
    // Only the address is kept, so the WaitUntil must outlive the wait. A temporary in the
    // co_await expression does, as it lives in the coroutine frame until the routine resumes.
    awaiter.wait.until = &wait;
    return awaiter;
}

// Hands the child's coroutine to the runner under the parent's owner, so stopping that owner's
// routines stops both. Returning false resumes the parent immediately.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineRunner* runner = parent.promise().runner;
    auto found = runner->byId_.find(parent.promise().id);
    const Component* owner = found != runner->byId_.end() ? found->second->owner : nullptr;
    Ref<Component> ownerRef = found != runner->byId_.end() ? found->second->ownerRef : Ref<Component>();
    RoutineRunner::Entry* entry = runner->Launch(owner, ownerRef, child->Release(), parent.promise().id);
    // The entry is still readable even if the child has ended, because the parent's own step runs
    // with passDepth_ above zero.
    if (entry->finished) return false;  // ended at once: the parent goes on without waiting
    WaitState wait;
    wait.kind = WaitKind::Child;
    wait.child = entry->id;
    parent.promise().wait = wait;
    return true;
}

RoutineRunner::~RoutineRunner() {
    StopEverything();
}

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    if (!routine) return {};
    // The id is copied out before Compact, which frees the entry of a routine that ended in its
    // first step. The caller then holds a nonzero handle for which IsRunning is false.
    const std::uint64_t id = Launch(owner, Ref<Component>(owner), routine.Release(), 0)->id;
    Compact();
    return RoutineHandle{id};
}

RoutineRunner::Entry* RoutineRunner::Launch(const Component* owner, Ref<Component> ownerRef,
                                            Routine::Handle handle, std::uint64_t parent) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->handle = handle;
    entry->owner = owner;
    entry->ownerRef = std::move(ownerRef);
    entry->parent = parent;
    handle.promise().runner = this;
    handle.promise().id = entry->id;
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    // Registered before the first step, since awaiting a child in that step looks the parent up by
    // id.
    byId_[raw->id] = raw;
    ++passDepth_;  // the entry stays readable until the caller is done with it
    Resume(*raw);
    --passDepth_;
    return raw;
}

void RoutineRunner::Resume(Entry& entry) {
    entry.running = true;
    entry.handle.promise().wait = {};
    entry.handle.resume();
    entry.running = false;
    // unhandled_exception stored this in the promise. It is logged here and goes no further: a
    // waiting parent just sees a finished child and continues.
    if (auto error = entry.handle.promise().error) {
        entry.handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(fmt::format("Exception in routine: {}", e.what()));
        } catch (...) {
            Log::Error("Exception in routine");
        }
        Finish(entry);
        return;
    }
    // finished may have been set by a Stop during the step; with running now false, this second
    // Finish destroys the frame.
    if (entry.finished || entry.handle.done()) Finish(entry);
}

void RoutineRunner::Finish(Entry& entry) {
    entry.finished = true;
    if (entry.running) return;  // destroyed once its current step returns
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
    // This may free the entry, so outside a pass the caller must not use it afterwards.
    if (passDepth_ == 0) Compact();
}

bool RoutineRunner::IsReady(const Entry& entry, bool endOfFrame) const {
    const WaitState& wait = entry.handle.promise().wait;
    if (endOfFrame) return wait.kind == WaitKind::EndOfFrame;
    const TimeState& clock = Clock();
    // A wait begun in frame 100 is not over in frame 100 (100 > 100 is false) but can be in 101.
    const bool laterFrame = clock.frameCount > wait.frame;
    switch (wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return laterFrame;
        case WaitKind::GameTime:
            return laterFrame && clock.time >= wait.deadline;
        case WaitKind::RealTime:
            return laterFrame && clock.realtimeSinceStartup >= wait.deadline;
        case WaitKind::Until:
            // Has no later-frame condition, so it can end in the frame it began. An empty
            // predicate is never ready.
            return wait.until == nullptr || wait.until->Ready();
        case WaitKind::Child: {
            // An id no longer in the table belongs to a child that ended and was compacted away.
            auto child = byId_.find(wait.child);
            return child == byId_.end() || child->second->finished;
        }
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineRunner::ResumeFramePhase() {
    ++passDepth_;
    // Fixed before the loop: routines started during the pass have already run their first step
    // and wait for the next pass.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.running) continue;
        // A null owner means the routine was started without one and runs on; only a set owner
        // with an empty handle counts as gone.
        if (entry.owner && !entry.ownerRef) {  // the owner is gone
            Finish(entry);
            continue;
        }
        if (IsReady(entry, false)) Resume(entry);
    }
    --passDepth_;
    Compact();
}

// Each entry is visited once, so a routine that awaits the end of the frame again resumes in the
// next such pass.
void RoutineRunner::ResumeEndOfFramePhase() {
    ++passDepth_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.finished || entry.running) continue;
        if (IsReady(entry, true)) Resume(entry);
    }
    --passDepth_;
    Compact();
}

// Ids start at 1, so an empty handle finds nothing, as does one whose routine has been compacted
// away.
void RoutineRunner::Stop(RoutineHandle handle) {
    auto found = byId_.find(handle.id);
    if (found != byId_.end()) Finish(*found->second);
}

void RoutineRunner::StopAll(const Component* owner) {
    // Keeps Finish from compacting, which would erase from entries_ while the loop walks it.
    ++passDepth_;
    for (auto& entry : entries_)
        if (entry->owner == owner && !entry->finished) Finish(*entry);
    --passDepth_;
    Compact();
}

void RoutineRunner::StopEverything() {
    ++passDepth_;
    for (auto& entry : entries_)
        Finish(*entry);
    --passDepth_;
    Compact();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    auto found = byId_.find(handle.id);
    return found != byId_.end() && !found->second->finished;
}

size_t RoutineRunner::runningCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

void RoutineRunner::Compact() {
    if (passDepth_ > 0) return;
    for (auto& entry : entries_) {
        if (entry->finished && !entry->running && entry->handle) {
            entry->handle.destroy();
            entry->handle = {};
        }
    }
    // The table entry goes in the same step as the list entry, so byId_ never points to a freed
    // one.
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
        if (!e->finished || e->running) return false;
        byId_.erase(e->id);
        return true;
    });
}

}  // namespace engine
