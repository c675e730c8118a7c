#include "analytics/VynFirebaseCore.h"

#include <fmt/format.h>

#include "core/Excutor.h"
#include "core/Logs.h"
#include "engine/core/Log.h"
#include "platform/analytics/firebase/Analytics.h"

namespace vyn::api::vynfirebase {

void VynFirebaseCore::OnAwake() {
    available_ = false;
    // The answer comes on an SDK thread, which may only schedule: the scheduler must exist first.
    Excutor::Instance();
    engine::Ref<VynFirebaseCore> self(this);
    platform::firebase::App::Get()->CheckAndFixDependenciesAsync(
        [self](platform::firebase::DependencyStatus status) {
            // A handle is only read on the main thread; here it is only copied into the task.
            Excutor::Schedule(
                [self, status] {
                    if (self) self->OnDependencies(status);
                },
                0, false);
        });
}

void VynFirebaseCore::OnDependencies(platform::firebase::DependencyStatus status) {
    if (status != platform::firebase::DependencyStatus::Available) {
        engine::Log::Error(fmt::format("[FIREBASE] Could not resolve all Firebase dependencies: {0}",
                                       platform::firebase::ToString(status)));
        return;
    }
    OnFirebaseAvailable();
}

void VynFirebaseCore::OnFirebaseAvailable() {
    if (available_) return;
    available_ = true;
    platform::firebase::analytics::Analytics::Get()->SetAnalyticsCollectionEnabled(true);
    Logs::Log("[FIREBASE] OnFirebaseAvailable");
    std::vector<std::function<void()>> modules = std::move(initOnAvailable_);
    initOnAvailable_.clear();
    for (auto& module : modules)
        module();
}

void VynFirebaseCore::InitModule(std::function<void()> module) {
    if (!module) return;
    if (available_) {
        Excutor::Schedule(std::move(module), 0, false);
        return;
    }
    initOnAvailable_.push_back(std::move(module));
}

}  // namespace vyn::api::vynfirebase
