#pragma once
// The singleton base for plain objects: created on first access of Instance, initialised right
// after construction, kept until disposed. After disposal Instance stays absent for the rest of
// the run. Initialize must not read Instance of its own class: the instance is stored only after
// it returns, so it would make a second one. Main thread only.
#include <memory>

#include "core/Logs.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"

namespace vyn {

template <class T>
class Service {
public:
    virtual ~Service() = default;

    static T* Instance() {
        EnsureRunReset();
        if (!_instance && !destroying) {
            auto created = std::make_unique<T>();
            static_cast<Service&>(*created).Initialize();
            Logs::Log("[Service][" + engine::SimpleTypeName<T>() + "] Initialized");
            _instance = std::move(created);
        }
        return _instance.get();
    }

    static bool Initialized() { return static_cast<bool>(_instance); }

    // Not overridable: derived classes clean up in OnDispose.
    void Dispose() {
        if (destroying) return;
        destroying = true;
        OnDispose();
        // Kept alive until the run ends: callers may still hold the pointer they were given.
        if (_instance.get() == this) retired = std::move(_instance);
    }

    virtual void Preload() {}

protected:
    virtual void Initialize() = 0;
    virtual void OnDispose() {}

private:
    static void EnsureRunReset() {
        static const bool registered = [] {
            engine::Engine::AddRunReset([] {
                if (_instance) _instance->Dispose();  // the end of a run disposes the service
                retired.reset();
                destroying = false;
            });
            return true;
        }();
        (void)registered;
    }

    static inline std::unique_ptr<T> _instance;
    static inline std::unique_ptr<T> retired;
    static inline bool destroying = false;
};

}  // namespace vyn
