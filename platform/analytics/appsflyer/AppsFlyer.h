#pragma once
// The AppsFlyer SDK, shaped like the vendor's SDK: set up with the app's developer key, started,
// then in-app events with text values and ad-revenue reports. Calls return at once; the SDK
// starts, checks, keeps and sends on its own threads, and keeps the events that come before it has
// started until it has. Any thread.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::appsflyer {

// An event's values, in the order given.
using EventValues = std::vector<std::pair<std::string, std::string>>;

// The mediation networks an ad-revenue report may name (the vendor's numbering).
enum class MediationNetwork { GoogleAdMob = 1, IronSource = 2, ApplovinMax = 3 };

struct AdRevenueData {
    std::string monetizationNetwork;
    int mediationNetwork = 0;  // a MediationNetwork number
    std::string currencyIso4217Code;
    double eventRevenue = 0;
};

class AppsFlyer {
public:
    virtual ~AppsFlyer() = default;

    virtual std::string GetSdkVersion() const = 0;
    virtual void SetIsDebug(bool debug) = 0;
    virtual void InitSDK(std::string_view devKey, std::string_view appId) = 0;
    virtual void StartSDK() = 0;
    virtual void SendEvent(std::string_view eventName, EventValues values) = 0;
    // Throws std::invalid_argument for a mediation number that names no network, or a report
    // that cannot be built (an empty network).
    virtual void LogAdRevenue(const AdRevenueData& revenue, EventValues additionalParameters) = 0;

    // The installed implementation; without one, an SDK that drops every call. Never null.
    static std::shared_ptr<AppsFlyer> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<AppsFlyer> implementation);
};

}  // namespace platform::appsflyer
