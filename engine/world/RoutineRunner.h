#pragma once
// Runs the started routines of the engine: resumes each one whose wait is over, once per frame
// after Update, and those waiting for the end of the frame after LateUpdate.
// Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/world/Object.h"
#include "engine/world/Routine.h"

namespace engine {

class Component;

class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;  // deleted on purpose: routines point at their runner
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine to its first wait now; an owner of none runs until it ends or is stopped.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    void StopEverything();

    void ResumeFramePhase();
    void ResumeEndOfFramePhase();

    bool IsRunning(RoutineHandle handle) const;
    size_t runningCount() const;

private:
    friend struct Routine::ChildAwaiter;
    struct Entry {
        std::uint64_t id = 0;
        Routine::Handle handle;
        const Component* owner = nullptr;
        Ref<Component> ownerRef;
        std::uint64_t parent = 0;
        bool running = false;
        bool finished = false;  // ended, failed or stopped
    };

    Entry* Launch(const Component* owner, Ref<Component> ownerRef, Routine::Handle handle,
                  std::uint64_t parent);
    bool IsReady(const Entry& entry, bool endOfFrame) const;
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::uint64_t, Entry*> byId_;
    std::uint64_t nextId_ = 1;
    int passDepth_ = 0;
};

}  // namespace engine
