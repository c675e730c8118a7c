#pragma once
// The start of the Firebase application, shared by the framework's Firebase services (remote
// configuration and analytics): when it is created it asks the Firebase SDK to check its
// dependencies; the answer arrives on an SDK thread and is handed to the main thread through the
// scheduler. Once Firebase is ready, analytics collection is switched on. Modules handed to
// InitModule run once Firebase is ready: on a later frame when it already is, otherwise in order
// when it becomes ready. A status other than "available" leaves Firebase unavailable for the
// whole run (an error line), and the queued modules never run.
// Main thread only (the SDK's answer is the one exception, and only schedules).
#include <functional>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "platform/firebase/FirebaseApp.h"

namespace vyn::api::vynfirebase {

class VynFirebaseCore : public SingletonBehaviourDontDestroy<VynFirebaseCore> {
public:
    // Runs `module` once Firebase is ready (nothing for none).
    void InitModule(std::function<void()> module);
    bool Available() const { return available_; }

protected:
    void OnAwake() override;

private:
    void OnDependencies(platform::firebase::DependencyStatus status);
    void OnFirebaseAvailable();

    bool available_ = false;
    std::vector<std::function<void()>> initOnAvailable_;
};

}  // namespace vyn::api::vynfirebase
