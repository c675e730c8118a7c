#pragma once
// The frame's component lists: which live components get Start, Update and LateUpdate, and the
// destroys asked for during the frame. Lists hold raw pointers that components clear themselves
// when they stop being live, so a pass never touches a dead component.
// Main thread only.
#include <memory>
#include <vector>

#include "engine/world/Object.h"

namespace engine {

class Component;
class GameObject;

class FrameLoop {
public:
    void Add(Component* component);
    void Remove(Component* component);
    void DropUpdate(Component* component);
    void DropLateUpdate(Component* component);
    void QueueStart(Component* component);
    void QueueDestroy(Object* object);
    // Objects whose destroyed components are to be freed after the frame's destroys.
    void QueueSweep(GameObject* object);

    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunPendingDestroys();

    // Components that run Update now (for tests and diagnostics).
    size_t updateCount() const;

private:
    enum class Pass { Update, Late };
    void RunPass(Pass pass);
    void Compact();

    std::vector<Component*> update_;
    std::vector<Component*> late_;
    std::vector<Ref<Component>> starts_;
    std::vector<std::pair<std::shared_ptr<ObjectLife>, Object*>> destroys_;
    std::vector<Ref<GameObject>> sweeps_;
    bool dirty_ = false;
};

}  // namespace engine
