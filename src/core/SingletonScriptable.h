#pragma once
// Singleton bases for data assets:
//   SingletonScriptable<T>           a default-valued T made in memory on first access
//   SingletonResourcesScriptable<T>  a copy of the data asset at "T/T" (JSON read with from_json)
// A missing asset logs the wrong-path error and reads as absent; the next access tries again.
// Main thread only.
#include <memory>
#include <string>

#include "core/Logs.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "engine/resources/Resources.h"

namespace vyn {

template <class T>
class SingletonScriptable {
public:
    virtual ~SingletonScriptable() = default;

    static T* Instance() {
        EnsureRunReset();
        if (!_instance) {
            _instance = std::make_unique<T>();
            static_cast<SingletonScriptable&>(*_instance).Initialize();
            Logs::Log("[" + engine::SimpleTypeName<T>() + "] Initialized.");
        }
        return _instance.get();
    }

protected:
    virtual void Initialize() = 0;

private:
    static void EnsureRunReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] { _instance.reset(); });
            return true;
        }();
        (void)registered;
    }
    static inline std::unique_ptr<T> _instance;
};

template <class T>
class SingletonResourcesScriptable {
public:
    virtual ~SingletonResourcesScriptable() = default;

    static T* Instance() {
        EnsureRunReset();
        if (_instance) return _instance.get();
        std::optional<T> loaded = engine::Resources::Load<T>(ResourcePath());
        if (!loaded) {
            Logs::LogError("[" + engine::SimpleTypeName<T>() + "] Wrong resources path: " + ResourcePath() +
                           "!");
            return nullptr;
        }
        _instance = std::make_unique<T>(std::move(*loaded));
        static_cast<SingletonResourcesScriptable&>(*_instance).Initialize();
        Logs::Log("[" + engine::SimpleTypeName<T>() + "] Initialized.");
        return _instance.get();
    }

    static bool Initialized() { return static_cast<bool>(_instance); }
    virtual void Preload() {}

protected:
    static std::string ResourcePath() {
        return engine::SimpleTypeName<T>() + "/" + engine::SimpleTypeName<T>();
    }
    virtual void Initialize() = 0;

private:
    static void EnsureRunReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] { _instance.reset(); });
            return true;
        }();
        (void)registered;
    }
    static inline std::unique_ptr<T> _instance;
};

}  // namespace vyn
