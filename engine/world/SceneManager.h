#pragma once
// Scenes registered by build index and name, loaded at once or asynchronously with progress and
// held activation. A load replaces the active scene: every object not marked to survive is
// destroyed, the scene-unloaded notification is raised, and the new scene is built.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/world/Scene.h"

namespace engine {

// An asynchronous scene load in progress. Progress runs to 0.9 while loading and stays there while
// activation is held; it is 1 and `isDone` once the new scene is active.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    Signal<>& completed() { return completed_; }

private:
    friend class SceneManager;
    int buildIndex_ = -1;
    int framesLoaded_ = 0;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    Signal<> completed_;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // The scene manager of the running engine.
    static SceneManager& Current();

    // `build` creates the scene's objects; it runs with the new scene already active.
    void Register(int buildIndex, std::string name, std::function<void()> build);
    // Runs `hook` once, when the run's first scene load is asked for and before it starts (the
    // start-up code of the application). Hooks run in the order they were added; objects they
    // create lie in the empty scene the engine starts with, unless marked to survive scene loads.
    void AddBeforeFirstScene(std::function<void()> hook);
    bool IsRegistered(int buildIndex) const;
    int BuildIndexOf(const std::string& name) const;  // -1 when unknown

    // Loads at once (the current scene is torn down before this returns).
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    // Loads over a few frames; absent when the scene is not registered.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    Scene& activeScene() { return *active_; }
    Scene& survivingScene() { return *surviving_; }
    // Both loaded scenes, the active one first.
    std::vector<Scene*> loadedScenes() { return {active_.get(), surviving_.get()}; }

    Signal<const Scene&>& sceneUnloaded() { return sceneUnloaded_; }
    Signal<const Scene&>& sceneLoaded() { return sceneLoaded_; }

    // Frames an asynchronous load takes before it can activate.
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }

    // The engine calls these.
    void AdvanceLoads();
    void DestroyEverything();

private:
    struct Definition {
        int buildIndex;
        std::string name;
        std::function<void()> build;
    };
    const Definition* Find(int buildIndex) const;
    void RunBeforeFirstScene();
    void Activate(const Definition& definition);

    std::vector<Definition> definitions_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> surviving_;
    std::vector<std::shared_ptr<AsyncOperation>> loads_;
    Signal<const Scene&> sceneUnloaded_;
    Signal<const Scene&> sceneLoaded_;
    int loadFrames_ = 3;
    std::vector<std::function<void()>> beforeFirstScene_;
    bool firstLoadAsked_ = false;
};

}  // namespace engine
