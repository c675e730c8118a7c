#pragma once
// The live (active and enabled) components of one type, in the order they became live, for the
// few types that the engine looks up every frame (cameras, canvases, layout groups, renderers):
// a scan of every object with a dynamic_cast per component would cost more than the frame's work.
// A component adds itself in OnEnable and removes itself in OnDisable. The lists live in the
// running engine's run state. Main thread only.
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class LiveSet {
public:
    static void Add(T* component) {
        auto& items = Items();
        if (std::find(items.begin(), items.end(), component) == items.end()) items.push_back(component);
    }
    static void Remove(T* component) { std::erase(Items(), component); }
    // A copy: what is visited may enable or disable components.
    static std::vector<T*> Snapshot() { return Items(); }
    static const std::vector<T*>& Live() { return Items(); }

private:
    struct List {
        std::vector<T*> items;
    };
    static std::vector<T*>& Items() { return Engine::Current().state().Get<List>().items; }
};

}  // namespace engine
