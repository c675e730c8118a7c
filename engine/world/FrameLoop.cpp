/*
 * Runs the per-frame hooks and the deferred destroys. Components wait in starts_ until RunStarts
 * has called Start, then join the update and late lists, where each remembers its own index.
 * Leaving a list only blanks the slot, and Compact closes the gaps after a pass. Destroys and
 * sweeps are queued separately and carried out by RunPendingDestroys.
 */
#include "engine/world/FrameLoop.h"

#include <fmt/format.h>

#include "engine/core/Guarded.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"

namespace engine {

void FrameLoop::Add(Component* c) {
    // A non-negative index means already listed, so adding twice has no effect.
    if (c->usesUpdate_ && c->updateIndex_ < 0) {
        c->updateIndex_ = static_cast<int>(update_.size());
        update_.push_back(c);
    }
    if (c->usesLateUpdate_ && c->lateUpdateIndex_ < 0) {
        c->lateUpdateIndex_ = static_cast<int>(late_.size());
        late_.push_back(c);
    }
}

void FrameLoop::Remove(Component* c) {
    DropUpdate(c);
    DropLateUpdate(c);
}

void FrameLoop::DropUpdate(Component* c) {
    if (c->updateIndex_ >= 0) {
        // Blanking instead of erasing keeps the other components' indices and a running pass's
        // position valid.
        update_[static_cast<size_t>(c->updateIndex_)] = nullptr;
        c->updateIndex_ = -1;
        dirty_ = true;
    }
}

void FrameLoop::DropLateUpdate(Component* c) {
    if (c->lateUpdateIndex_ >= 0) {
        late_[static_cast<size_t>(c->lateUpdateIndex_)] = nullptr;
        c->lateUpdateIndex_ = -1;
        dirty_ = true;
    }
}

void FrameLoop::QueueStart(Component* c) {
    if (c->pendingStart_ || c->started_) return;
    c->pendingStart_ = true;
    starts_.emplace_back(c);
}

void FrameLoop::QueueDestroy(Object* object) {
    // The shared life record outlives the object, so it can be checked before the raw pointer is
    // used.
    destroys_.emplace_back(object->life(), object);
}

void FrameLoop::QueueSweep(GameObject* object) {
    sweeps_.emplace_back(object);
}

void FrameLoop::RunStarts() {
    // Starts queued by a Start run in the next frame, before that frame's Update.
    std::vector<Ref<Component>> starts;
    starts.swap(starts_);
    for (auto& ref : starts) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared before the checks, so a component skipped here can be queued again.
        c->pendingStart_ = false;
        if (!c->live_ || c->started_) continue;  // started when it is next enabled
        // Set before the hook: if Start disables and re-enables the component, RefreshLive lists
        // it directly and the Add below does nothing.
        c->started_ = true;
        Guarded(c, "Start", [c] { c->Start(); });
        // Only started components are on the frame lists, so the passes need no check for it.
        if (c->live_ && ref) Add(c);
    }
}

void FrameLoop::RunPass(Pass pass) {
    std::vector<Component*>& list = pass == Pass::Update ? update_ : late_;
    // Components that become live during the pass are appended and wait for the next frame.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexed anew each time, since a hook may append and reallocate the list. A component
        // removed earlier in the pass reads as null and is skipped.
        Component* c = list[i];
        if (!c) continue;
        if (pass == Pass::Update)
            Guarded(c, "Update", [c] { c->Update(); });
        else
            Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    Compact();
}

void FrameLoop::RunUpdates() {
    RunPass(Pass::Update);
}
void FrameLoop::RunLateUpdates() {
    RunPass(Pass::Late);
}

// Both lists share dirty_, so both are packed. For A, null, B the kept count gives A index 0 and B
// index 1, and the list shrinks to 2. Writing in place works because kept never passes the read
// position.
void FrameLoop::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    size_t kept = 0;
    for (Component* c : update_) {
        if (!c) continue;
        c->updateIndex_ = static_cast<int>(kept);
        update_[kept++] = c;
    }
    update_.resize(kept);
    kept = 0;
    for (Component* c : late_) {
        if (!c) continue;
        c->lateUpdateIndex_ = static_cast<int>(kept);
        late_[kept++] = c;
    }
    late_.resize(kept);
}

void FrameLoop::RunPendingDestroys() {
    // Destroys asked for by OnDestroy handlers run in the same pass.
    while (!destroys_.empty()) {
        // Taken out first, because OnDestroy handlers may add to destroys_ during the loop.
        auto destroys = std::move(destroys_);
        destroys_.clear();
        for (auto& [life, object] : destroys) {
            if (life->object) DestroyImmediate(object);
        }
    }
    // Sweeping waits until the destroy queue is empty, so dead components are freed after the last
    // of those handlers has run.
    auto sweeps = std::move(sweeps_);
    sweeps_.clear();
    for (auto& object : sweeps)
        if (object) object->SweepDeadComponents();
}

// Blank slots can remain until the next Compact, so the list's size would count too many.
size_t FrameLoop::updateCount() const {
    size_t n = 0;
    for (Component* c : update_)
        n += c ? 1 : 0;
    return n;
}

}  // namespace engine
