#include "analytics/VynFacebookCore.h"

#include <utility>

#include "core/Excutor.h"
#include "core/Logs.h"
#include "platform/analytics/facebook/Facebook.h"

namespace vyn::api::facebooks {

using platform::facebook::FB;

void VynFacebookCore::OnAwake() {
    // The SDK's completion comes on an SDK thread, which may only schedule: the scheduler must
    // exist first.
    Excutor::Instance();
    InitOrResume();
}

void VynFacebookCore::OnApplicationPause(bool paused) {
    if (!paused) InitOrResume();
}

void VynFacebookCore::InitOrResume() {
    const std::shared_ptr<FB> sdk = FB::Get();
    if (sdk->IsInitialized()) {
        // An SDK started before this component (by an earlier run of the process) counts as this
        // start's completion, so that what waits for it runs.
        if (!available_) {
            OnInitComplete();
            return;
        }
        sdk->ActivateApp();
        return;
    }
    if (initing_) return;
    initing_ = true;
    engine::Ref<VynFacebookCore> self(this);
    sdk->Init([self] {
        // A handle is only read on the main thread; here it is only copied into the task.
        Excutor::Schedule(
            [self] {
                if (self) self->OnInitComplete();
            },
            0, false);
    });
}

void VynFacebookCore::OnInitComplete() {
    // An SDK that reports its start twice activates the app once.
    if (available_) return;
    Logs::Log("[FACEBOOK] Initialized");
    FB::Get()->ActivateApp();
    available_ = true;
    std::vector<std::function<void()>> actions = std::move(callOnAvailable_);
    callOnAvailable_.clear();
    for (auto& action : actions)
        action();
}

void VynFacebookCore::InitModule(std::function<void()> action) {
    if (!action) return;
    if (available_) {
        action();
        return;
    }
    callOnAvailable_.push_back(std::move(action));
}

}  // namespace vyn::api::facebooks
