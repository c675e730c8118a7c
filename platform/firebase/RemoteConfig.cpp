/*
 * Hands out the process-wide RemoteConfig from one slot that Install replaces. The fallback stores
 * the app's defaults under a mutex and answers reads from them alone; its fetch changes nothing
 * and reports failure.
 */
#include "platform/firebase/RemoteConfig.h"

#include <mutex>

#include "platform/common/Installed.h"

namespace platform::firebase::remote_config {
namespace {

// No remote side: the defaults are all there is, and a fetch fails at once.
class OfflineRemoteConfig final : public RemoteConfig {
public:
    void SetDefaults(const std::map<std::string, std::string>& defaults) override {
        std::lock_guard lock(mutex_);
        // Replaces the whole map, so a key missing from the new defaults reads as empty text
        // afterwards.
        defaults_ = defaults;
    }
    void FetchAndActivate(std::function<void(const FetchResult&)> completion) override {
        // Called without mutex_ held, so the completion may call GetString or SetDefaults on this
        // object without deadlock.
        if (completion)
            completion({.succeeded = false, .activated = false, .error = "no remote config service"});
    }
    std::string GetString(const std::string& key) const override {
        std::lock_guard lock(mutex_);
        auto found = defaults_.find(key);
        return found == defaults_.end() ? std::string() : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
};

using Slot = Installed<RemoteConfig, OfflineRemoteConfig>;

}  // namespace

std::shared_ptr<RemoteConfig> RemoteConfig::GetInstance() {
    return Slot::Get();
}

void RemoteConfig::Install(std::shared_ptr<RemoteConfig> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::firebase::remote_config
