#pragma once
// Templates ("prefabs"): a named builder that makes a fresh object tree. The tree is built
// inactive and activated once complete, so that Awake sees every component and child that the
// builder set up. Templates are shared and compared by identity.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/world/GameObject.h"

namespace engine {

class Template {
public:
    using Builder = std::function<void(GameObject& root)>;
    // Makes the root's transform; none gives a plain Transform (interface templates pass
    // RectTransform::Make).
    using TransformMaker = std::unique_ptr<Transform> (*)();

    Template(std::string name, Builder build, TransformMaker makeRoot = nullptr)
        : name_(std::move(name)), build_(std::move(build)), makeRoot_(makeRoot) {}

    const std::string& name() const { return name_; }
    // The root's own transform values (used when an instance is placed "as the template is").
    Vector3 position;
    Vector3 localScale = Vector3::one();
    Vector3 eulerAngles;
    bool activeSelf = true;

    GameObject* Build(Transform* parent) const;

private:
    std::string name_;
    Builder build_;
    TransformMaker makeRoot_;
};

using TemplateRef = std::shared_ptr<const Template>;

GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
GameObject* Instantiate(const Template& source, Vector3 position, Vector3 eulerAngles, Transform* parent);

template <class T>
T* Instantiate(const Template& source, Transform* parent = nullptr) {
    GameObject* object = Instantiate(source, parent);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace engine
