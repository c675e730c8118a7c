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
    size_t objectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class World;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    // Destroys every object now, roots first with their children.
    void DestroyAll();

    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
