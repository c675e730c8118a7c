/*
 * Keeps the registered scene definitions and swaps the active scene. A load asked for inside a
 * frame, and every asynchronous one, joins a queue that AdvanceLoads works through from the front;
 * a direct load outside a frame goes straight to Activate. Both ways end in Activate, which puts a
 * new scene in place, destroys the old objects, raises the unloaded signal, runs the builder and
 * raises the loaded signal. Loads leave the surviving scene alone; DestroyEverything empties it
 * with the active one.
 */
#include "engine/world/SceneManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/world/GameObject.h"
#include "engine/world/World.h"

namespace engine {

// Both scenes exist from the start, since activeScene and survivingScene dereference them without
// a check. The -1 tells Activate that the first active scene was never loaded.
SceneManager::SceneManager()
    : active_(std::make_unique<Scene>(-1, "")),
      surviving_(std::make_unique<Scene>(-1, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    DestroyEverything();
}

SceneManager& SceneManager::Current() {
    return World::Current().scenes();
}

// Registering a build index again replaces its definition and moves it to the end of the list.
// That order counts when two scenes share a name, because BuildIndexOf answers the first match.
void SceneManager::Register(int buildIndex, std::string name, std::function<void()> build) {
    std::erase_if(definitions_, [&](const Definition& d) { return d.buildIndex == buildIndex; });
    definitions_.push_back({buildIndex, std::move(name), std::move(build)});
}

void SceneManager::AddBeforeFirstScene(std::function<void()> hook) {
    if (hook) beforeFirstScene_.push_back(std::move(hook));
}

void SceneManager::RunBeforeFirstScene() {
    if (firstLoadAsked_) return;
    // Set before the hooks run, so that a hook which loads a scene itself does not start them a
    // second time.
    firstLoadAsked_ = true;
    // The loop walks a list of its own, because a hook may add another hook and so change the
    // member.
    std::vector<std::function<void()>> hooks = std::move(beforeFirstScene_);
    beforeFirstScene_.clear();
    for (auto& hook : hooks)
        Guarded("the scene manager", "a before-first-scene hook", hook);
}

bool SceneManager::IsRegistered(int buildIndex) const {
    return Find(buildIndex) != nullptr;
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    for (const Definition& d : definitions_)
        if (d.name == name) return d.buildIndex;
    return -1;
}

const SceneManager::Definition* SceneManager::Find(int buildIndex) const {
    for (const Definition& d : definitions_)
        if (d.buildIndex == buildIndex) return &d;
    return nullptr;
}

bool SceneManager::LoadScene(int buildIndex) {
    const Definition* definition = Find(buildIndex);
    if (!definition) {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded because it is not registered",
                               buildIndex));
        return false;
    }
    RunBeforeFirstScene();
    if (Engine::Current().inFrame()) {
        // Inside a frame the load takes effect at its end, so that no caller's object dies under it.
        auto operation = std::make_shared<AsyncOperation>();
        operation->buildIndex_ = buildIndex;
        // Counted as loaded from the start, so it activates as soon as it reaches the front of the
        // queue; loads asked for earlier still go first.
        operation->framesLoaded_ = loadFrames_;
        loads_.push_back(operation);
        return true;
    }
    Activate(*definition);
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it is not registered", name));
        return false;
    }
    return LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!Find(buildIndex)) {
        Log::Error(fmt::format("Scene with build index {} couldn't be loaded because it is not registered",
                               buildIndex));
        return nullptr;
    }
    RunBeforeFirstScene();
    auto operation = std::make_shared<AsyncOperation>();
    operation->buildIndex_ = buildIndex;
    loads_.push_back(operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error(fmt::format("Scene '{}' couldn't be loaded because it is not registered", name));
        return nullptr;
    }
    return LoadSceneAsync(index);
}

void SceneManager::AdvanceLoads() {
    if (loads_.empty()) return;
    // One load at a time, in the order they were asked for.
    std::shared_ptr<AsyncOperation> operation = loads_.front();
    // With the default of 3 frames, progress reads 0.3, 0.6 and then 0.9 on the third call, which
    // also activates the scene if that is allowed. A held operation stays at the front and keeps
    // those behind it waiting.
    if (operation->framesLoaded_ < loadFrames_) ++operation->framesLoaded_;
    // Exactly 0.9 once loaded: callers compare with it, and the product of the fraction can fall short.
    operation->progress_ = operation->framesLoaded_ >= loadFrames_
                               ? 0.9f
                               : 0.9f * static_cast<float>(operation->framesLoaded_) / loadFrames_;
    if (operation->framesLoaded_ < loadFrames_ || !operation->allowActivation_) return;
    // The local pointer keeps the operation alive from here on, even if the caller kept none.
    loads_.erase(loads_.begin());
    // Looked up by index again, because Register may have replaced or moved the definition while
    // the load waited.
    if (const Definition* definition = Find(operation->buildIndex_)) Activate(*definition);
    // Progress and the done flag are set before the signal, so that its handlers see a finished
    // operation.
    operation->progress_ = 1;
    operation->done_ = true;
    operation->completed_.Raise();
}

void SceneManager::Activate(const Definition& definition) {
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::make_unique<Scene>(definition.buildIndex, definition.name);
    World::Current().NoteHierarchyChange();
    // The old scene's objects die before the new ones are built; new objects made by OnDestroy
    // handlers land in the new scene.
    old->DestroyAll();
    // The empty scene the engine starts with was never loaded, so it is not reported as unloaded.
    if (old->buildIndex() >= 0) sceneUnloaded_.Raise(*old);
    // Freed only now, because the unloaded handlers receive the old scene by reference.
    old.reset();
    if (definition.build) definition.build();
    sceneLoaded_.Raise(*active_);
}

// Loads still waiting are dropped without completing. World::Shutdown calls this and the
// destructor calls it again, so it must bear running on scenes that are already empty.
void SceneManager::DestroyEverything() {
    loads_.clear();
    active_->DestroyAll();
    surviving_->DestroyAll();
}

}  // namespace engine
