#pragma once
// The world of one run: the frame's component lists, the routines and the scenes. It lives in the
// running engine's run state, made on first use (the first object, scene or routine), and hooks
// itself into the engine's frame phases, pause and focus notifications and shutdown.
// Main thread only.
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

private:
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void Shutdown();

    FrameLoop frame_;
    RoutineRunner routines_;
    SceneManager scenes_;
    std::vector<Connection> connections_;
};

}  // namespace engine
