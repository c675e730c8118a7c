#pragma once
// The base of everything placed on a game object, with the lifecycle hooks of a component engine.
// Hooks run only while the object is active in the hierarchy and the component is enabled:
//   Awake        once, when the object is first active (also while the component is disabled)
//   OnEnable     every time it becomes live (active and enabled)
//   Start        once, before its first Update
//   Update, LateUpdate   every frame while live
//   OnDisable    every time it stops being live
//   OnDestroy    once, when destroyed (only if it was awoken)
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/world/Object.h"
#include "engine/world/Routine.h"

namespace engine {

class GameObject;
class Transform;
class FrameLoop;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // Routines run while the component lives; deactivating its object or destroying it stops them.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls `action` after `delay` seconds of game time (and then every `repeatRate` seconds).
    void Invoke(std::function<void()> action, float delay);
    void InvokeRepeating(std::function<void()> action, float delay, float repeatRate);
    void CancelInvoke();

    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions take the component off the frame's lists on their first call, so that
    // components without these hooks cost nothing after their first frame.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class FrameLoop;

    // Called when the object becomes active in the hierarchy (and once on creation when it is).
    void Activate();
    // Re-evaluates whether the component is live and runs OnEnable / OnDisable on a change.
    void RefreshLive();
    void RunDestroy();
    void PruneInvokes();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyed_ = false;
    bool usesUpdate_ = true;
    bool usesLateUpdate_ = true;
    int updateIndex_ = -1;
    int lateUpdateIndex_ = -1;
    bool pendingStart_ = false;
    std::vector<RoutineHandle> invokes_;
};

}  // namespace engine
