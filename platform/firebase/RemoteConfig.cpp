#include "platform/firebase/RemoteConfig.h"

#include <atomic>
#include <mutex>

namespace platform::firebase::remote_config {
namespace {

// No remote side: the defaults are all there is, and a fetch fails at once.
class OfflineRemoteConfig final : public RemoteConfig {
public:
    void SetDefaults(const std::map<std::string, std::string>& defaults) override {
        std::lock_guard lock(mutex_);
        defaults_ = defaults;
    }
    void FetchAndActivate(std::function<void(const FetchResult&)> completion) override {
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

std::shared_ptr<RemoteConfig> Default() {
    static const std::shared_ptr<RemoteConfig> fallback = std::make_shared<OfflineRemoteConfig>();
    return fallback;
}

// Process-wide, as the device's SDK is.
std::atomic<std::shared_ptr<RemoteConfig>>& Installed() {
    static std::atomic<std::shared_ptr<RemoteConfig>> installed{Default()};
    return installed;
}

}  // namespace

std::shared_ptr<RemoteConfig> RemoteConfig::GetInstance() {
    return Installed().load();
}

void RemoteConfig::Install(std::shared_ptr<RemoteConfig> implementation) {
    Installed().store(implementation ? std::move(implementation) : Default());
}

}  // namespace platform::firebase::remote_config
