/*
 * Awake brings the application up in a fixed order: settings, advertising ID, engine options,
 * scheduler, tester switches, then the services. The settings object is shared and changed on the
 * way: RequestGAID may set IsTester, which Awake reads afterwards to enable cheats and PreloadApi
 * reads to decide whether the remote tester list is needed. That list is answered through
 * OnDebugDevices, so full logging can be switched on from several places and TurnOnFullLog has to
 * tolerate repeated calls.
 */
#include "app/Bootstrap.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "ads/settings/AdmobSettings.h"
#include "analytics/Tracking.h"
#include "app/BootstrapConfig.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engagement/CloudMessaging.h"
#include "engagement/RatePopup.h"
#include "engagement/VynInAppUpdate.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/world/GameObject.h"
#include "platform/adid/AdvertisingId.h"
#include "remoteconfig/RemoteConfig.h"
#include "remoteconfig/RemoteKey.h"

namespace vyn {

namespace {
constexpr float kRatePopupDelaySeconds = 5;

// Function-local, so it exists at its first use whatever the order of static initialisation.
std::function<void()>& ShowLogConsole() {
    static std::function<void()> show;  // process-wide, set once by the composition root
    return show;
}

std::string Green(const std::string& text) {
    return "<color=green>" + text + "</color>";
}

// Creates the service (a singleton) if it does not exist yet; absent only while it is destroyed.
template <class T>
T* Preload() {
    T* service = T::Instance();
    if (service) service->Preload();
    return service;
}

bool Contains(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// The whole text trimmed of white space, split at every comma; the entries keep their spaces.
std::vector<std::string> SplitDeviceList(const std::string& text) {
    constexpr const char* kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos) return {};
    // The trim covers only the two ends of the whole text: " a, b " becomes "a, b" and then the
    // entries "a" and " b".
    const std::string trimmed = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        const size_t comma = trimmed.find(',', start);
        // The last entry is pushed before the return, so a trailing comma yields an empty one:
        // "a,b," gives "a", "b" and "".
        entries.push_back(
            trimmed.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return entries;
        start = comma + 1;
    }
}
}  // namespace

void Bootstrap::SetShowLogConsole(std::function<void()> show) {
    ShowLogConsole() = std::move(show);
}

void Bootstrap::OnBeforeFirstScene() {
    engine::GameObject::Create("Bootstrap")->AddComponent<Bootstrap>();
}

void Bootstrap::Awake() {
    BootstrapConfig* config = BootstrapConfig::Instance();
    // Without settings the start-up ends here: no scheduler and no service is preloaded by this
    // component.
    if (!config) return;  // the loader said why
    engine::Log::Info(Green(fmt::format("[Bootstrap] open_app ver={0}, code={1}, uniqueId={2}, GAID={3}",
                                        BootstrapConfig::VersionName(), config->VersionCode,
                                        engine::Application::deviceUniqueIdentifier(), config->MyGAID)));
    // A failure while reading the advertising ID is logged and swallowed, so it cannot stop the
    // rest of the start-up.
    try {
        RequestGAID(*config);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Bootstrap] RequestGAID failed, errormsg=: ") + e.what());
    } catch (...) {
        engine::Log::Error("[Bootstrap] RequestGAID failed, errormsg=: unknown error");
    }
    api::analytics::Tracking::LogOpenApp(BootstrapConfig::VersionName(), config->VersionCode);
    VynConfig::SetIsAndroid(true);
    engine::Application::SetTargetFrameRate(config->TargetFrameRate);
    engine::Screen::SetSleepTimeout(config->ScreenNeverSleep ? engine::SleepTimeout::NeverSleep
                                                             : engine::SleepTimeout::SystemSetting);
    // The scheduler comes before the services and before PreloadApi queues the delayed rating
    // popup on it.
    Preload<Excutor>();
    // RequestGAID may have set this flag just above, so a device listed by its ID gets the cheat
    // controls as well. A device recognised later by the remote list gets full logging only.
    if (config->IsTester) {
        VynConfig::SetCheatEnable(true);
        TurnOnFullLog(*config);
    }
    PreloadApi(*config);
}

void Bootstrap::RequestGAID(BootstrapConfig& config) {
    // A tester needs no lookup, and an ID that is already filled in is kept; in both cases the
    // device list is not consulted here.
    if (config.IsTester || !config.MyGAID.empty()) return;
    // Synchronous, on the main thread, as the platform's bridge answers it.
    const std::string id = platform::adid::AdvertisingIdClient::Get()->GetAdvertisingIdInfo().id;
    engine::Log::Info(Green("GAID: " + id));
    if (id.empty()) return;
    config.MyGAID = id;
    if (!config.DebugDeviceGAID.empty() && Contains(config.DebugDeviceGAID, id)) {
        config.IsTester = true;
        TurnOnFullLog(config);
    }
}

void Bootstrap::TurnOnFullLog(const BootstrapConfig& config) {
    // Makes repeated calls harmless: a device matched in RequestGAID comes through here again from
    // Awake, and the console must not be shown twice.
    if (VynConfig::LogEnable()) return;
    engine::Log::Info(Green("Turn on full log for this device"));
    VynConfig::SetLogEnable(true);
    EventDispatcher::Instance()->SetLogEnable(config.EnableCoreLog);
    if (const std::function<void()>& show = ShowLogConsole()) show();
    if (auto* settings = api::ads::AdmobSettings::Instance()) settings->EnableLog = true;
    // Initialized is asked first because Instance would create the ad manager here, ahead of its
    // turn in PreloadApi and even when preloadAds is off.
    if (api::ads::AdsManager::Initialized()) api::ads::AdsManager::Instance()->SetLogEnable(true);
}

// Static, and it looks the settings up again, so the answer may arrive after the Bootstrap object
// has gone.
void Bootstrap::OnDebugDevices(const std::string& devices) {
    BootstrapConfig* config = BootstrapConfig::Instance();
    if (!config || devices.empty()) return;
    const std::vector<std::string> list = SplitDeviceList(devices);
    if (list.empty()) return;
    // The emptiness test matters: an unknown advertising ID is "", which would equal the empty
    // entry left by a stray comma and make the device a tester.
    const bool listed = (!config->MyGAID.empty() && Contains(list, config->MyGAID)) ||
                        Contains(list, engine::Application::deviceUniqueIdentifier());
    if (!listed) return;
    config->IsTester = true;
    TurnOnFullLog(*config);
}

void Bootstrap::PreloadApi(BootstrapConfig& config) {
    if (preloadRemoteConfig) {
        RemoteConfig* remote = Preload<RemoteConfig>();
        if (remote && !config.IsTester)
            if (const RemoteKey* keys = RemoteKey::Instance())
                remote->GetStringAsync(keys->debug_devices, &Bootstrap::OnDebugDevices);
    }
    if (preloadInAppUpdate) Preload<VynInAppUpdate>();
    if (preloadCloudMessaging) Preload<api::vynfirebase::CloudMessaging>();
    if (preloadAnalytics) Preload<api::analytics::Tracking>();
    if (preloadAds) Preload<api::ads::AdsManager>();
    // The task captures nothing, since the Bootstrap object may no longer exist when the delay
    // ends.
    if (preloadInAppReview) Excutor::Schedule([] { Preload<RatePopup>(); }, kRatePopupDelaySeconds, false);
}

}  // namespace vyn
