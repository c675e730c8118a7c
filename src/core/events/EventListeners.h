#pragma once
// Listener components: they keep an owner's bus registrations tied to the owner's life, so that
// screens and scene objects never leave stale callbacks behind.
//   EventDestroyListener  registered from creation until the object is destroyed
//   EvenDisableListener   registered exactly while the object is active
// Each SetListener registers at once and adds a toggle that the lifecycle notifications run.
// Main thread only.
#include <functional>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"

namespace vyn {

class EventListenerBase : public engine::Component {
public:
    template <class T, class... Args>
    void SetListener(Listener<Args...> Action) {
        EventDispatcher::Instance()->AddListener<T>(Action);
        listener.push_back([Action](bool active) {
            EventDispatcher* bus = EventDispatcher::Instance();
            if (!bus) return;
            if (active) {
                bus->AddListener<T>(Action);
            } else {
                bus->RemoveListener<T>(Action);
            }
        });
    }

protected:
    void Toggle(bool active) {
        // A copy: a toggle may lead to another SetListener on this component.
        const auto toggles = listener;
        for (auto& toggle : toggles)
            toggle(active);
    }

    std::vector<std::function<void(bool)>> listener;
};

class EventDestroyListener : public EventListenerBase {
protected:
    void Awake() override { Toggle(true); }
    void OnDestroy() override { Toggle(false); }
};

class EvenDisableListener : public EventListenerBase {
protected:
    void OnEnable() override { Toggle(true); }
    void OnDisable() override { Toggle(false); }
};

class EventDispatcherExtension {
public:
    // Registers `action` for T while `owner` lives (untilDisable false) or while it is active.
    template <class T, class... Args>
    static void AddListener(engine::Component* owner, Listener<Args...> action, bool untilDisable) {
        if (!owner) return;
        EventListenerBase* listener =
            untilDisable ? static_cast<EventListenerBase*>(GetOrAddComponent<EvenDisableListener>(owner))
                         : static_cast<EventListenerBase*>(GetOrAddComponent<EventDestroyListener>(owner));
        listener->SetListener<T>(action);
    }

    template <class T>
    static void Dispatch(engine::Component* owner) {
        (void)owner;
        EventDispatcher::Instance()->Dispatch<T>();
    }
    template <class T>
    static void Dispatch(engine::Component* owner, const T& para) {
        (void)owner;
        EventDispatcher::Instance()->Dispatch<T>(para);
    }

    template <class C>
    static C* GetOrAddComponent(engine::Component* owner) {
        return owner->gameObject().GetOrAddComponent<C>();
    }
};

}  // namespace vyn
