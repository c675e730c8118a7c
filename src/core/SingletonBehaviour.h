#pragma once
// Singleton bases for scene components. Every manager is reached through the static Instance of
// its class T (which derives from the base instantiated with T):
//   SingletonBehaviour<T>                    found among the loaded objects, or created on demand
//   SingletonBehaviourDontDestroy<T>         the same, surviving scene loads
//   SingletonBehaviourResources<T>           instantiated from the template at "T/T"
//   SingletonBehaviourResourcesDontDestroy<T>
// A duplicate destroys its own object when it wakes; once the instance is destroyed, Instance stays
// absent for the rest of the run (a manager gone during shutdown is not raised again).
// Derived classes use OnAwake instead of Awake; an OnDestroy override does its own clean-up and
// then calls the base's. Main thread only.
#include <string>

#include "core/Logs.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "engine/resources/Resources.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"

namespace vyn {

namespace detail {
// How a missing instance is made: created as a new object, or instantiated from a template.
enum class SingletonSource { Created, FromResources };

template <class T, SingletonSource Source>
class SingletonComponent : public engine::Component {
public:
    static T* Instance() {
        EnsureRunReset();
        if (_instance || _destroying) return _instance.get();
        if (T* found = engine::FindObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        if constexpr (Source == SingletonSource::Created) {
            engine::GameObject* object = engine::GameObject::Create(engine::SimpleTypeName<T>());
            T* created = object->AddComponent<T>();
            if (!_instance) _instance = created;
        } else {
            engine::TemplateRef source = engine::Resources::LoadTemplate(ResourcePath());
            if (!source) {
                Logs::LogError("[" + engine::SimpleTypeName<T>() +
                               "] Wrong resources path: " + ResourcePath());
                return nullptr;
            }
            engine::GameObject* object = engine::Instantiate(*source);
            T* component = object ? object->GetComponentInChildren<T>(true) : nullptr;
            if (!_instance && component) _instance = component;
        }
        return _instance.get();
    }

    static bool Initialized() {
        EnsureRunReset();
        return static_cast<bool>(_instance);
    }

    virtual void Preload() {}

protected:
    static std::string ResourcePath() {
        return engine::SimpleTypeName<T>() + "/" + engine::SimpleTypeName<T>();
    }

    virtual bool DontDestroy() const { return false; }
    virtual void OnAwake() = 0;

    // The creation handler.
    void Awake() final {
        EnsureRunReset();
        T* self = static_cast<T*>(this);
        if (!_instance) {
            _instance = self;
        } else if (_instance.get() != self) {
            engine::Destroy(&gameObject());
            return;
        }
        if (DontDestroy()) engine::DontDestroyOnLoad(&gameObject());
        OnAwake();
    }

    // The destruction handler; overrides call it last.
    void OnDestroy() override {
        _destroying = true;
        if (_instance.raw() == static_cast<T*>(this)) _instance.reset();
    }

private:
    static void EnsureRunReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] {
                _instance.reset();
                _destroying = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline engine::Ref<T> _instance;
    static inline bool _destroying = false;
};
}  // namespace detail

template <class T>
class SingletonBehaviour : public detail::SingletonComponent<T, detail::SingletonSource::Created> {};

template <class T>
class SingletonBehaviourDontDestroy : public SingletonBehaviour<T> {
protected:
    bool DontDestroy() const override { return true; }
};

template <class T>
class SingletonBehaviourResources
    : public detail::SingletonComponent<T, detail::SingletonSource::FromResources> {};

template <class T>
class SingletonBehaviourResourcesDontDestroy : public SingletonBehaviourResources<T> {
protected:
    bool DontDestroy() const override { return true; }
};

}  // namespace vyn
