#pragma once
// The registry of the event bus: for each key, the listeners in registration order, each under
// its identity (registering an identity again replaces its callable in its first place).
// A dispatch calls a snapshot of the key's listeners, so callbacks that register or remove
// listeners don't change the dispatch in progress; a callback that throws ends the dispatch and
// the exception reaches the dispatcher. Main thread only; no locks.
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/Logs.h"
#include "core/events/Listener.h"

namespace vyn::observer {

// The stored callable: a listener's target and function, and an adapter that turns the registry's
// parameter into what the listener takes. Trivially copyable, so a snapshot is a plain copy.
template <class Param>
struct StoredCall {
    void* target = nullptr;
    void (*invoke)() = nullptr;  // the listener's function, type-erased; the adapter restores it
    void (*adapter)(const StoredCall&, Param) = nullptr;
    void operator()(Param param) const { adapter(*this, param); }
    explicit operator bool() const { return adapter != nullptr; }
};

inline std::string KeyText(int key) {
    return std::to_string(key);
}

template <class Key, class Param, class KeyHash = std::hash<Key>>
class EventObserver {
public:
    using Call = StoredCall<Param>;

    bool EnableDebugLog = false;

    void AddByHashCode(const Key& key, ListenerId id, Call action) {
        if (EnableDebugLog) DebugLog("Register Key: " + KeyName(key) + " - " + std::to_string(id.hashCode()));
        auto& listeners = observerDictionary[key];
        for (auto& entry : listeners) {
            if (entry.id == id) {
                entry.call = action;
                return;
            }
        }
        listeners.push_back({id, action});
    }

    void RemoveByHashCode(const Key& key, ListenerId id) {
        auto found = observerDictionary.find(key);
        if (found == observerDictionary.end()) return;
        std::erase_if(found->second, [&](const Entry& e) { return e.id == id; });
        if (EnableDebugLog)
            DebugLog("UnRegister Key: " + KeyName(key) + " - " + std::to_string(id.hashCode()));
    }

    void RemoveByKey(const Key& key) {
        if (observerDictionary.erase(key) > 0 && EnableDebugLog)
            DebugLog("UnRegister All of Key: " + KeyName(key));
    }

    void RemoveAllListener() { observerDictionary.clear(); }

    void Dispatch(const Key& key, Param param) {
        auto found = observerDictionary.find(key);
        if (found == observerDictionary.end() || found->second.empty()) return;
        const std::vector<Entry>& listeners = found->second;
        if (EnableDebugLog)
            DebugLog("Dispatch total_events=" + std::to_string(listeners.size()) + ", key=" + KeyName(key) +
                     ")");
        // The snapshot lives on the stack for up to kInline listeners (entries are trivially
        // copyable, so it is a plain copy of the ones in use).
        const size_t count = listeners.size();
        alignas(Entry) std::byte inlineStorage[sizeof(Entry) * kInline];
        std::vector<Entry> heapSnapshot;
        Entry* snapshot = reinterpret_cast<Entry*>(inlineStorage);
        if (count > kInline) {
            heapSnapshot.assign(listeners.begin(), listeners.end());
            snapshot = heapSnapshot.data();
        } else {
            std::memcpy(static_cast<void*>(snapshot), listeners.data(), count * sizeof(Entry));
        }
        for (size_t i = 0; i < count; ++i) {
            if (!snapshot[i].call) continue;
            if (EnableDebugLog)
                DebugLog("Invoke callback: key=" + KeyName(key) +
                         ", action=" + std::to_string(snapshot[i].id.hashCode()) + ")");
            snapshot[i].call(param);
        }
    }

    size_t ListenerCount(const Key& key) const {
        auto found = observerDictionary.find(key);
        return found == observerDictionary.end() ? 0 : found->second.size();
    }
    bool HasKey(const Key& key) const { return observerDictionary.count(key) > 0; }

    static void DebugLog(const std::string& message) { Logs::Log("[EventDispatcher] " + message); }
    static void DebugLogError(const std::string& message) { Logs::LogError("[EventDispatcher] " + message); }

    // How a key is printed in trace and error lines (a KeyText overload of the key type).
    static std::string KeyName(const Key& key) { return KeyText(key); }

private:
    static constexpr size_t kInline = 16;
    struct Entry {
        ListenerId id;
        Call call;
    };
    static_assert(std::is_trivially_copyable_v<Entry>);
    std::unordered_map<Key, std::vector<Entry>, KeyHash> observerDictionary;
};

}  // namespace vyn::observer
