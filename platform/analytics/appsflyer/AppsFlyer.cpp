#include "platform/analytics/appsflyer/AppsFlyer.h"

#include "platform/common/Installed.h"

namespace platform::appsflyer {
namespace {

// A device without AppsFlyer: every call is dropped, and there is no SDK version to tell.
class SilentAppsFlyer final : public AppsFlyer {
public:
    std::string GetSdkVersion() const override { return {}; }
    void SetIsDebug(bool) override {}
    void InitSDK(std::string_view, std::string_view) override {}
    void StartSDK() override {}
    void SendEvent(std::string_view, EventValues) override {}
    void LogAdRevenue(const AdRevenueData&, EventValues) override {}
};

using Slot = Installed<AppsFlyer, SilentAppsFlyer>;

}  // namespace

std::shared_ptr<AppsFlyer> AppsFlyer::Get() {
    return Slot::Get();
}

void AppsFlyer::Install(std::shared_ptr<AppsFlyer> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::appsflyer
