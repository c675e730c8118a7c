#pragma once
// The world of one run: the frame's component lists, the routines and the scenes. It lives in the
// running engine's run state, made on first use (the first object, scene or routine), and hooks
// itself into the engine's frame phases, pause and focus notifications and shutdown.
// Main thread only.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/world/FrameLoop.h"
#include "engine/world/RoutineRunner.h"
#include "engine/world/SceneManager.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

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
    void NoteHierarchyChange() { objectChanges_.Cut(++hierarchyVersion_); }
    // A change of the hierarchy that concerns one object alone: it was activated or deactivated in
    // the hierarchy, or one of its components was added, enabled, disabled, or became live or not.
    void NoteObjectChange(GameObject& object) { objectChanges_.Add(++hierarchyVersion_, &object); }
    // The objects of every change since `version` when each of them concerned one object alone
    // (an object may come more than once); false when any did not, or the changes were too many.
    bool ObjectChangesSince(std::uint64_t version, std::vector<GameObject*>& objects) const {
        return objectChanges_.Since(version, objects);
    }

    // Grows with every change of a transform's position, rotation, scale, parent or rectangle.
    std::uint64_t layoutVersion() const { return layoutVersion_; }
    void NoteLayoutChange() { layoutChanges_.Cut(++layoutVersion_); }
    // A change of the placement of one transform, which moves it and what hangs below it alone.
    void NoteLayoutChange(Transform& transform) { layoutChanges_.Add(++layoutVersion_, &transform); }
    // The transforms of every change since `version` when each of them moved one transform's
    // subtree alone; false when any did not, or the changes were too many.
    bool LayoutChangesSince(std::uint64_t version, std::vector<Transform*>& transforms) const {
        return layoutChanges_.Since(version, transforms);
    }

private:
    // The changes that concern one thing alone since the last change of another kind, for caches
    // that can bring themselves up to date by looking at those things only. The entries are never
    // read past a change of another kind, so what they point to is still there.
    template <class T>
    class ChangeLog {
    public:
        void Cut(std::uint64_t version) {
            entries_.clear();
            start_ = version + 1;
        }
        void Add(std::uint64_t version, T* what) {
            if (entries_.size() >= kCapacity) {
                // The older half goes: caches older than the rest start afresh.
                entries_.erase(entries_.begin(), entries_.begin() + kCapacity / 2);
                start_ = entries_.front().version;
            }
            entries_.push_back({version, what});
        }
        bool Since(std::uint64_t version, std::vector<T*>& out) const {
            if (version + 1 < start_) return false;
            auto first =
                std::upper_bound(entries_.begin(), entries_.end(), version,
                                 [](std::uint64_t v, const Entry& entry) { return v < entry.version; });
            for (; first != entries_.end(); ++first)
                out.push_back(first->what);
            return true;
        }

    private:
        static constexpr size_t kCapacity = 256;
        struct Entry {
            std::uint64_t version;
            T* what;
        };
        std::vector<Entry> entries_;
        std::uint64_t start_ = 0;  // the first version from which on every change is logged
    };

    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void Shutdown();

    FrameLoop frame_;
    RoutineRunner routines_;
    SceneManager scenes_;
    std::vector<Connection> connections_;
    std::uint64_t hierarchyVersion_ = 0;
    std::uint64_t layoutVersion_ = 0;
    ChangeLog<GameObject> objectChanges_;
    ChangeLog<Transform> layoutChanges_;
};

}  // namespace engine
