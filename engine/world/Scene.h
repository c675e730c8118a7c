#pragma once
// A loaded scene: it owns its game objects. The engine keeps the active scene and one more,
// the scene of objects marked to survive scene loads.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;  // deleted on purpose: a scene owns its objects
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every live object of the scene, roots and children.
    std::vector<GameObject*> AllObjects() const;
    size_t objectCount() const { return objects_.size() - released_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class World;

    void Adopt(std::unique_ptr<GameObject> object);
    // Takes the object out in constant time: its place is left empty until the empty places are
    // half of the list, and then the list is closed up in order.
    std::unique_ptr<GameObject> Release(GameObject* object);
    void CloseUp();
    // Destroys every object now, roots first with their children.
    void DestroyAll();

    int buildIndex_;
    std::string name_;
    // In the order they came into the scene; empty places where objects left.
    std::vector<std::unique_ptr<GameObject>> objects_;
    size_t released_ = 0;  // empty places
    bool destroyingAll_ = false;
};

}  // namespace engine
