#pragma once
// The typed registry: keyed by the event record's type, delivering the record to each listener
// as a value of that type (a default-valued record when none was dispatched), and the
// integer-keyed registry of parameterless callbacks beside it. Main thread only.
#include <string>
#include <type_traits>

#include "core/events/EventObserver.h"
#include "core/events/IEventParam.h"
#include "engine/core/TypeName.h"

namespace vyn::observer {

// The identity of an event record type, with its simple name for log lines.
// The name is looked up only when a line is printed, so that making a key costs no more than
// taking two addresses.
struct EventKey {
    const void* tag = nullptr;
    const std::string& (*name)() = nullptr;
    bool operator==(const EventKey& other) const { return tag == other.tag; }

    template <class T>
    static EventKey Of() {
        static const char tag = 0;
        return {&tag, &engine::SimpleTypeName<T>};
    }
};

struct EventKeyHash {
    size_t operator()(const EventKey& key) const { return std::hash<const void*>()(key.tag); }
};

inline std::string KeyText(const EventKey& key) {
    return key.name ? key.name() : std::string();
}

class ParamEventObserver : public EventObserver<EventKey, EventKeyHash> {
public:
    template <class T>
    void AddListener(Listener<const T&> eventCallback) {
        static_assert(std::is_base_of_v<IEventParam, T>, "event records derive from IEventParam");
        const EventKey key = EventKey::Of<T>();
        if (!eventCallback) {
            DebugLogError("Cannot AddListener for key " + KeyText(key) + " with null eventCallback");
            return;
        }
        AddByHashCode(key, eventCallback.id(), Call{eventCallback.target(), eventCallback.deliver()});
    }

    template <class T>
    void AddListener(Listener<> eventCallback) {
        static_assert(std::is_base_of_v<IEventParam, T>, "event records derive from IEventParam");
        const EventKey key = EventKey::Of<T>();
        if (!eventCallback) {
            DebugLogError("Cannot AddListener for key " + KeyText(key) + " with null eventCallback");
            return;
        }
        AddByHashCode(key, eventCallback.id(), Call{eventCallback.target(), eventCallback.deliver()});
    }

    template <class T, class... Args>
    void RemoveListener(Listener<Args...> eventCallback) {
        const EventKey key = EventKey::Of<T>();
        if (!eventCallback) {
            DebugLogError("Cannot RemoveListener for key " + KeyText(key) + " with null eventCallback");
            return;
        }
        RemoveByHashCode(key, eventCallback.id());
    }

    template <class T>
    void RemoveListener() {
        RemoveByKey(EventKey::Of<T>());
    }

    template <class T>
    void Dispatch() {
        const T empty{};  // listeners that take the record get a default-valued one
        EventObserver::Dispatch(EventKey::Of<T>(), &empty);
    }

    template <class T>
    void Dispatch(const T& param) {
        static_assert(std::is_base_of_v<IEventParam, T>, "event records derive from IEventParam");
        const T copy = param;  // one copy per dispatch; listeners get it by value or const reference
        EventObserver::Dispatch(EventKey::Of<T>(), &copy);
    }
};

class IntEventObserver : public EventObserver<int> {
public:
    void AddListener(int key, Listener<> eventCallback) {
        if (!eventCallback) {
            DebugLogError("Cannot AddListener for key " + KeyText(key) + " with null eventCallback");
            return;
        }
        AddByHashCode(key, eventCallback.id(), Call{eventCallback.target(), eventCallback.deliver()});
    }
    void RemoveListener(int key, Listener<> eventCallback) {
        if (!eventCallback) {
            DebugLogError("Cannot RemoveListener for key " + KeyText(key) + " with null eventCallback");
            return;
        }
        RemoveByHashCode(key, eventCallback.id());
    }
    void RemoveListener(int key) { RemoveByKey(key); }
    void Dispatch(int key) { EventObserver::Dispatch(key, nullptr); }
};

}  // namespace vyn::observer
