/*
 * Forwards in-app events and ad-revenue reports to the AppsFlyer SDK. OnAwake configures and
 * starts the SDK from the settings asset. The LogEvent overloads only shape their arguments into a
 * list of name and text pairs and meet in Log, which writes the log line, stops in the editor and
 * otherwise sends. LogAdRevenue keeps the same order of log, editor check and send on a path of
 * its own. No state is kept here, so a call made before the start is neither queued nor held back.
 */
#include "analytics/VynAppsFlyerAnalytic.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analytics/AppsFlyerSettings.h"
#include "analytics/GatedLog.h"
#include "core/Logs.h"
#include "core/VynConfig.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace vyn::api::analytics {

using platform::appsflyer::AdRevenueData;
using platform::appsflyer::AppsFlyer;

namespace {

// The one field of the start-up settings asset this wrapper needs: whether the build is an app
// bundle for the store. The asset is read here rather than through the start-up code, which sits
// in a layer above the services.
struct BundleFlag {
    bool IsAAB = false;
};

// An absent key keeps the member's default, so an asset without "IsAAB" reads as false. A value
// that is not a boolean makes the JSON library throw.
void from_json(const nlohmann::json& json, BundleFlag& flag) {
    flag.IsAAB = json.value("IsAAB", flag.IsAAB);
}

// A missing start-up asset counts as a development build.
bool IsAppBundle() {
    const std::optional<BundleFlag> flag =
        engine::Resources::Load<BundleFlag>("BootstrapConfig/BootstrapConfig");
    return flag && flag->IsAAB;
}

}  // namespace

void VynAppsFlyerAnalytic::OnAwake() {
    const AppsFlyerSettings* settings = AppsFlyerSettings::Instance();
    if (!settings) return;  // the loader wrote the error line
    const bool debug = !IsAppBundle();
    const std::shared_ptr<AppsFlyer> sdk = AppsFlyer::Get();
    // The debug flag is set before InitSDK and StartSDK, so that it already holds while the SDK
    // starts. No editor check guards these calls: the SDK is started there too, and only the
    // sending is held back.
    sdk->SetIsDebug(debug);
    sdk->InitSDK(settings->DevKey(), settings->AppID());
    sdk->StartSDK();
    engine::Log::Info(fmt::format("<color=green>[APPSFLYER] Initialized: SDK Version={0} debug={1}</color>",
                                  sdk->GetSdkVersion(), debug ? "True" : "False"));
}

void VynAppsFlyerAnalytic::LogEvent(std::string_view eventName) {
    Log(eventName, {});
}

void VynAppsFlyerAnalytic::LogEvent(std::string_view eventName, std::string_view paraName,
                                    std::string_view paraValue) {
    EventValues values;
    values.emplace_back(paraName, paraValue);
    Log(eventName, std::move(values));
}

void VynAppsFlyerAnalytic::LogEvent(std::string_view eventName, const ParameterBuilder* parameterBuilder) {
    Log(eventName, parameterBuilder ? parameterBuilder->BuildDictString() : EventValues{});
}

void VynAppsFlyerAnalytic::Log(std::string_view eventName, EventValues para) {
    GatedLog("[APPSFLYER] eventName={0}, paraCount={1}", eventName, para.size());
    if (VynConfig::IsEditor()) return;
    AppsFlyer::Get()->SendEvent(eventName, std::move(para));
}

void VynAppsFlyerAnalytic::LogAdRevenue(int mediation, std::string_view network, double revenue,
                                        std::string_view currency, const ParameterBuilder& parameter) {
    // Revenue and currency are written without a gap: 0.5 and "USD" read as "revenue=0.5USD".
    GatedLog("[APPSFLYER] logAdRevenue, mediation={0}, network={1}, revenue={2}{3}", mediation, network,
             revenue, currency);
    if (VynConfig::IsEditor()) return;
    // The editor has already returned here, so a mediation number the SDK refuses shows only
    // outside it. The bare throw passes the same exception on after the error line.
    try {
        const AdRevenueData data{.monetizationNetwork = std::string(network),
                                 .mediationNetwork = mediation,
                                 .currencyIso4217Code = std::string(currency),
                                 .eventRevenue = revenue};
        AppsFlyer::Get()->LogAdRevenue(data, parameter.BuildDictString());
    } catch (...) {
        Logs::LogError(fmt::format("[APPSFLYER] logAdRevenue INVALID MEDIATION = {0}!", mediation));
        throw;
    }
}

}  // namespace vyn::api::analytics
