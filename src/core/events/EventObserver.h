#pragma once
// The registry of the event bus: for each key, the listeners in registration order, each under
// its identity (registering an identity again replaces its callable in its first place).
// A dispatch calls the key's listeners as they were when it began: callbacks that register or
// remove listeners don't change the dispatch in progress (their change goes to a copy of the
// list); a callback that throws ends the dispatch and the exception reaches the dispatcher.
// Main thread only; no locks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Logs.h"
#include "core/events/KeyTable.h"
#include "core/events/Listener.h"

namespace vyn::observer {

// The stored callable: a listener's target and its function in the registries' form, which takes
// the event record as an untyped pointer. Trivially copyable.
struct StoredCall {
    void* target = nullptr;
    Deliver deliver = nullptr;
    void operator()(const void* record) const { deliver(target, record); }
    explicit operator bool() const { return deliver != nullptr; }
};

inline std::string KeyText(int key) {
    return std::to_string(key);
}

// `record` of Dispatch points to the event record each listener of the key receives (see Deliver).
template <class Key, class KeyHash = std::hash<Key>>
class EventObserver {
public:
    using Call = StoredCall;

    bool EnableDebugLog = false;

    void AddByHashCode(const Key& key, ListenerId id, Call action) {
        if (EnableDebugLog) DebugLog("Register Key: " + KeyName(key) + " - " + std::to_string(id.hashCode()));
        std::vector<Entry>& entries = Writable(observerDictionary[key]);
        for (auto& entry : entries) {
            if (entry.id == id) {
                entry.call = action;
                return;
            }
        }
        entries.push_back({id, action});
    }

    void RemoveByHashCode(const Key& key, ListenerId id) {
        Listeners* found = observerDictionary.Find(key);
        if (!found) return;
        std::erase_if(Writable(*found), [&](const Entry& e) { return e.id == id; });
        if (EnableDebugLog)
            DebugLog("UnRegister Key: " + KeyName(key) + " - " + std::to_string(id.hashCode()));
    }

    void RemoveByKey(const Key& key) {
        Listeners* found = observerDictionary.Find(key);
        if (!found) return;
        Retire(*found);
        observerDictionary.Erase(key);
        if (EnableDebugLog) DebugLog("UnRegister All of Key: " + KeyName(key));
    }

    void RemoveAllListener() {
        observerDictionary.ForEach([this](const Key&, Listeners& listeners) { Retire(listeners); });
        observerDictionary.Clear();
    }

    void Dispatch(const Key& key, const void* record) {
        Listeners* found = observerDictionary.Find(key);
        if (!found || found->entries.empty()) return;
        Listeners& listeners = *found;
        if (EnableDebugLog)
            DebugLog("Dispatch total_events=" + std::to_string(listeners.entries.size()) +
                     ", key=" + KeyName(key) + ")");
        // The entries are called in place: while this dispatch runs, a change to the key's
        // listeners goes to a fresh copy (see Writable), so these stay as they are until it ends.
        // `listeners` itself may move in the table once a callback runs, so it is not read again.
        const DispatchScope scope(*this);
        listeners.calledInRound = round_;
        const Entry* entries = listeners.entries.data();
        const size_t count = listeners.entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (!entries[i].call) continue;
            if (EnableDebugLog)
                DebugLog("Invoke callback: key=" + KeyName(key) +
                         ", action=" + std::to_string(entries[i].id.hashCode()) + ")");
            entries[i].call(record);
        }
    }

    size_t ListenerCount(const Key& key) const {
        const Listeners* found = observerDictionary.Find(key);
        return found ? found->entries.size() : 0;
    }
    bool HasKey(const Key& key) const { return observerDictionary.Find(key) != nullptr; }

    static void DebugLog(const std::string& message) { Logs::Log("[EventDispatcher] " + message); }
    static void DebugLogError(const std::string& message) { Logs::LogError("[EventDispatcher] " + message); }

    // How a key is printed in trace and error lines (a KeyText overload of the key type).
    static std::string KeyName(const Key& key) { return KeyText(key); }

private:
    struct Entry {
        ListenerId id;
        Call call;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);

    // A key's listeners, and the round of dispatches that last called them.
    struct Listeners {
        std::vector<Entry> entries;
        std::uint64_t calledInRound = 0;
    };

    // Marks a dispatch in progress. The outermost one opens a new round; when it ends, the entry
    // lists that dispatches of the round were calling and that have since been replaced are freed.
    class DispatchScope {
    public:
        explicit DispatchScope(EventObserver& owner) : owner_(owner) {
            if (owner_.depth_++ == 0) ++owner_.round_;
        }
        ~DispatchScope() {
            if (--owner_.depth_ == 0) owner_.retired_.clear();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventObserver& owner_;
    };

    // Whether a dispatch in progress may still be calling these entries.
    bool InUse(const Listeners& listeners) const { return depth_ > 0 && listeners.calledInRound == round_; }

    // Keeps the entries alive until the dispatches in progress end, when one may be calling them.
    void Retire(Listeners& listeners) {
        if (InUse(listeners)) retired_.push_back(std::move(listeners.entries));
    }

    // The entries to change: the key's own, or a copy of them when a dispatch in progress is
    // calling them (the dispatch goes on over the retired original).
    std::vector<Entry>& Writable(Listeners& listeners) {
        if (InUse(listeners)) {
            retired_.push_back(std::move(listeners.entries));
            listeners.entries = retired_.back();
            listeners.calledInRound = 0;
        }
        return listeners.entries;
    }

    KeyTable<Key, Listeners, KeyHash> observerDictionary;
    int depth_ = 0;                            // dispatches in progress, nested ones included
    std::uint64_t round_ = 0;                  // counts outermost dispatches; 0 is no round
    std::vector<std::vector<Entry>> retired_;  // replaced entry lists still being called
};

}  // namespace vyn::observer
