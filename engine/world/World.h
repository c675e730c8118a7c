#pragma once
// The world of one run: the frame's component lists, the routines and the scenes. It lives in the
// running engine's run state, made on first use (the first object, scene or routine), and hooks
// itself into the engine's frame phases, pause and focus notifications and shutdown.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/world/FrameLoop.h"
#include "engine/world/RoutineRunner.h"
#include "engine/world/SceneManager.h"

namespace engine {

class Engine;

class World {
public:
    World();  // in the running engine
    ~World();
    World(const World&) = delete;  // deleted on purpose: components point into its lists
    World& operator=(const World&) = delete;

    // The running engine's world, made on first use.
    static World& Current();

    FrameLoop& frame() { return frame_; }
    RoutineRunner& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    // Grows with every change that can change what the interface draws and hits, and in which
    // order: objects made, destroyed, activated, deactivated, reparented or reordered; components
    // added, enabled, disabled or destroyed; scenes loaded; the sorting of canvases and the
    // ray-cast flag of graphics. Caches of the draw order compare it to see whether they are current.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    void NoteHierarchyChange() { ++hierarchyVersion_; }
    // Grows with every change of a transform's position, rotation, scale, parent or rectangle.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    void NoteLayoutChange() { ++layoutVersion_; }

private:
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void Shutdown();

    FrameLoop frame_;
    RoutineRunner routines_;
    SceneManager scenes_;
    std::vector<Connection> connections_;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t layoutVersion_ = 0;
};

}  // namespace engine
