#pragma once
// The start of the Facebook SDK and its app activations: when it is created, and whenever the
// application returns from a pause, it reports an activation when the SDK has started and
// otherwise starts the SDK (once). The SDK's completion arrives on an SDK thread and is handed to
// the main thread through the scheduler; then the activation is reported and the modules handed to
// InitModule run, in order. Later modules run at once. Main thread only (the SDK's completion is
// the one exception, and only schedules).
#include <functional>
#include <vector>

#include "core/SingletonBehaviour.h"

namespace vyn::api::facebooks {

class VynFacebookCore : public SingletonBehaviourDontDestroy<VynFacebookCore> {
public:
    // Runs `action` once the SDK has started (nothing for none).
    void InitModule(std::function<void()> action);
    void InitOrResume();
    void OnApplicationPause(bool paused) override;

protected:
    void OnAwake() override;

private:
    void OnInitComplete();

    bool initing_ = false;  // the SDK's start was asked for
    bool available_ = false;
    std::vector<std::function<void()>> callOnAvailable_;
};

}  // namespace vyn::api::facebooks
