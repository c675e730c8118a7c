/*
 * Joins the frame lists, routines and scenes of one run to the engine. The constructor subscribes
 * each part to its frame phase, and pause and focus changes are handed on to the live components.
 * Shutdown takes the run down, both on the engine's shutdown signal and from the destructor, so it
 * has to bear being called twice.
 */
#include "engine/world/World.h"

#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/world/ComponentCasts.h"
#include "engine/world/GameObject.h"

namespace engine {

namespace {
// Every live component of the loaded scenes.
template <class Fn>
void ForEachLiveComponent(SceneManager& scenes, Fn&& fn) {
    for (Scene* scene : scenes.loadedScenes()) {
        for (GameObject* object : scene->AllObjects()) {
            // Both checks are made right before the call, so a component that an earlier callback
            // switched off is passed over.
            if (!object->activeInHierarchy()) continue;
            for (auto& component : object->components())
                if (component->isActiveAndEnabled()) fn(*component);
        }
    }
}
}  // namespace

World::World() {
    Engine& engine = Engine::Current();
    // Made first, so that it outlives the world: destroy hooks still ask for components.
    engine.state().Get<ComponentCasts>();
    // The handlers capture this pointer, so the world must stay at its address while they are
    // subscribed.
    auto on = [&](FramePhase phase, auto fn) { connections_.push_back(engine.phase(phase).Subscribe(fn)); };
    on(FramePhase::Starts, [this] { frame_.RunStarts(); });
    on(FramePhase::Updates, [this] { frame_.RunUpdates(); });
    on(FramePhase::Routines, [this] { routines_.ResumeFramePhase(); });
    on(FramePhase::LateUpdates, [this] { frame_.RunLateUpdates(); });
    on(FramePhase::EndOfFrameRoutines, [this] { routines_.ResumeEndOfFramePhase(); });
    on(FramePhase::Destroys, [this] { frame_.RunPendingDestroys(); });
    on(FramePhase::SceneLoads, [this] { scenes_.AdvanceLoads(); });
    connections_.push_back(engine.pauseHooks().Subscribe([this](bool paused) { NotifyPause(paused); }));
    connections_.push_back(engine.focusHooks().Subscribe([this](bool focused) { NotifyFocus(focused); }));
    connections_.push_back(engine.shutdown().Subscribe([this] { Shutdown(); }));
}

World::~World() {
    Shutdown();
}

World& World::Current() {
    return Engine::Current().state().Get<World>();
}

void World::NotifyPause(bool paused) {
    ForEachLiveComponent(scenes_, [paused](Component& c) {
        Guarded(&c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void World::NotifyFocus(bool focused) {
    ForEachLiveComponent(scenes_, [focused](Component& c) {
        Guarded(&c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
    });
}

void World::Shutdown() {
    // Scenes go first, because their destroy hooks may still ask for destroys or start routines;
    // the next two steps deal with what those hooks leave behind.
    scenes_.DestroyEverything();
    frame_.RunPendingDestroys();
    routines_.StopEverything();
}

}  // namespace engine
