/*
 * Decides which ad network, MAX or AdMob, serves an advertisement, when one may show and what
 * happens around the show. OnAwake asks for the remote rules, Start waits for them briefly, and
 * then the adapters are subscribed to and preloaded. Full-screen shows go through OnShowAdStart
 * and OnShowAdFinished, which share showingFormat and the loading mask, so a start needs a
 * matching finish. Adapter events arrive through Subscribe at the handlers near the end, which
 * write analytics, move the capping stamps and pick the network for the next load. Delayed and
 * remote callbacks hold a Ref, because the manager may be gone when they run.
 */
#include "ads/AdsManager.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "ads/admob/AdmobMediation.h"
#include "ads/max/MaxMediation.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/MaxSettings.h"
#include "analytics/Tracking.h"
#include "core/Excutor.h"
#include "core/Logs.h"
#include "core/VynConfig.h"
#include "core/data/DateTime.h"
#include "core/data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "overlay/LoadingMask.h"
#include "overlay/NoticeText.h"
#include "platform/ads/gma/GmaTypes.h"
#include "platform/ads/max/MaxSdk.h"
#include "remoteconfig/RemoteConfig.h"

namespace vyn::api::ads {

namespace {
using analytics::Tracking;

// Longest wait for the remote consent switch, in seconds of GameClock. When it runs out, start-up
// goes on with the value the settings asset holds.
constexpr float kRemoteWaitSeconds = 5;
// Time between the close of a full-screen advertisement and the end of its show state. Requests
// made in this gap are still turned away.
constexpr float kShowSettleSeconds = 0.15f;
// Delay between the return to the application and CheckShowAdResume. The pause flag is read at the
// end of it, so a click reported in the meantime still counts.
constexpr float kResumeCheckSeconds = 0.2f;
// First value of the two capping stamps, in GameClock seconds. With a capping of 60, a clock at 5
// gives 5 - (-100) = 105, so the first interstitial is not held back; with a capping of 120 it has
// to wait until the clock reaches 20.
constexpr float kCappingHeadStart = -100;

// The initialiser of `reset` runs once, on the first call, so the reset hook is registered a
// single time however often the flag is read. The hook needs no capture because `flag` is static.
bool& PauseInsideAppFlag() {
    static bool flag = false;
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { flag = false; });
        return true;
    }();
    (void)reset;
    return flag;
}

// The clock of the start-up wait and of both capping stamps. Pauses are measured with WallClockNow
// instead, and values of the two clocks must not be compared with each other.
float GameClock() {
    return engine::Time::time();
}

// A placement that was never set goes into logs and analytics as an empty string.
std::string Text(const std::optional<std::string>& placement) {
    return placement.value_or("");
}

std::string LowerName(AdSlotFormat format) {
    std::string name = ToString(format);
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF. "RewardInter" becomes "rewardinter".
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// The adapters exist (their singletons were created and not yet destroyed).
AdmobMediation* Admob() {
    return AdmobMediation::Initialized() ? AdmobMediation::Instance() : nullptr;
}

MaxMediation* Max() {
    return MaxMediation::Initialized() ? MaxMediation::Instance() : nullptr;
}

// The settings assets as loaded; a missing one was reported by its loader.
AdmobSettings* AdmobAsset() {
    return AdmobSettings::Instance();
}

MaxSettings* MaxAsset() {
    return MaxSettings::Instance();
}

// Takes the getter as a member pointer, so one null check serves every flag. Without the settings
// asset each flag reads as off.
bool AdmobUses(bool (AdmobSettings::*use)() const) {
    const AdmobSettings* settings = AdmobAsset();
    return settings && (settings->*use)();
}

bool MaxUses(bool (MaxSettings::*use)() const) {
    const MaxSettings* settings = MaxAsset();
    return settings && (settings->*use)();
}

// Runs `first`, then `then`; an absent `first` is skipped.
AdsManager::Action Then(AdsManager::Action first, AdsManager::Action then) {
    // `then` is called without a test and must not be empty. The returned action is never empty
    // itself, so its holder may call it unchecked, as NoRewardedAd does.
    return [first = std::move(first), then = std::move(then)] {
        if (first) first();
        then();
    };
}
}  // namespace

bool AdsManager::PauseInsideApp() {
    return PauseInsideAppFlag();
}

void AdsManager::SetPauseInsideApp(bool value) {
    PauseInsideAppFlag() = value;
}

// ---------------------------------------------------------------- start-up

void AdsManager::OnAwake() {
    // The requests go out here so that answers can already arrive while the routine begun in Start
    // is waiting.
    FetchRemoteConfig();
}

void AdsManager::Start() {
    StartRoutine(IEWaitRemoteConfig());
}

engine::Routine AdsManager::IEWaitRemoteConfig() {
    const float start = GameClock();
    // Looks once per frame, and ends early when the answer to "admob_UMP_enable" sets the flag.
    while (!adsRemoteConfigFetched && GameClock() - start < kRemoteWaitSeconds)
        co_await engine::NextFrame{};
    // Set after a timeout too: the consent callback ignores its answer once this is true, so
    // EnableUMP cannot be changed by that callback after InitMediation has read it.
    adsRemoteConfigFetched = true;
    InitMediation();
}

void AdsManager::InitMediation() {
    AdmobSettings* settings = AdmobAsset();
    const bool enableLog = settings && settings->EnableLog;
    engine::Log::Info(fmt::format("[Ads] Initializing... log={0}", enableLog));
    SetLogEnable(enableLog);
    InitAdmob();
    // With consent required, only AdMob is set up now. IEWaitConsent does the two remaining steps
    // later, and returning here keeps them from running twice.
    if (settings && settings->EnableUMP) {
        StartRoutine(IEWaitConsent());
        return;
    }
    InitMax();
    SetAutoRequest();
}

engine::Routine AdsManager::IEWaitConsent() {
    // There is no time limit here: until the consent request is recorded, MAX is not set up and no
    // automatic requests are switched on.
    while (!UserData::GDPRConsentRequested())
        co_await engine::NextFrame{};
    InitMax();
    // Comes after both adapters were set up, because SetAutoRequest skips an adapter that does not
    // exist yet.
    SetAutoRequest();
}

template <class PaidValue>
void AdsManager::Subscribe(MediationEvents<PaidValue>& events, std::vector<engine::Connection>& into,
                           bool interClicks) {
    auto& c = into;
    // Dropping the earlier connections first keeps a second set-up from delivering each event
    // twice.
    c.clear();
    // PaidValue is the AdMob or the MAX type, and overload resolution picks the matching OnAdPaid.
    // The lambdas here hold a plain `this`, so the connections must be gone before the manager is;
    // OnDestroy sees to that.
    c.push_back(events.onAdPaid.Subscribe(
        [this](const PaidValue& v, AdSlotFormat f, const std::string& p) { OnAdPaid(v, f, p); }));
    c.push_back(
        events.onBannerChanged.Subscribe([this](Mediation m, float h) { OnBannerHeightChanged(m, h); }));
    c.push_back(events.onBannerDisplayed.Subscribe([this](Mediation m) { OnBannerDisplayed(m); }));
    // The NewRequest events are how an adapter hands the choice of network back: each carries the
    // network that asked, and the matching Load method decides who loads next.
    c.push_back(events.onBannerNewRequest.Subscribe(
        [this](Mediation m, const std::string& p) { LoadBannerMediation(m, p); }));
    c.push_back(events.onAdClicked.Subscribe([this] { OnAdClicked(); }));
    c.push_back(events.onAdFailedToLoad.Subscribe(
        [this](AdSlotFormat f, const std::string& e) { OnAdFailedToLoad(f, e); }));
    c.push_back(events.onAdFailedToShow.Subscribe(
        [this](AdSlotFormat f, const std::string& e) { OnAdFailedToShow(f, e); }));
    c.push_back(events.onMRecDisplayed.Subscribe([this](Mediation m) { OnMRecDisplayed(m); }));
    c.push_back(events.onMRecNewRequest.Subscribe(
        [this](Mediation m, const std::string& p) { LoadMRecMediation(m, p); }));
    c.push_back(events.onAOALoaded.Subscribe([this] { OnAOAAvailable(); }));
    c.push_back(events.onAOADisplayed.Subscribe([this](Mediation m) { OnAOADisplayed(m); }));
    c.push_back(events.onInterLoaded.Subscribe([this] { OnInterAvailable(); }));
    c.push_back(events.onInterFailedToLoad.Subscribe(
        [this](AdSlotFormat f, const std::string& e) { OnInterFailedToLoad(f, e); }));
    c.push_back(events.onInterDisplayed.Subscribe([this](Mediation m) { OnInterDisplayed(m); }));
    c.push_back(events.onInterClosed.Subscribe([this](Mediation m) { OnInterClosed(m); }));
    // Left out for MAX, whose clicks therefore arrive through onAdClicked alone and write no
    // interstitial click event.
    if (interClicks) c.push_back(events.onInterClicked.Subscribe([this] { OnInterClicked(); }));
    c.push_back(events.onInterNewRequest.Subscribe(
        [this](Mediation m, const std::string& p) { LoadInterMediation(m, p); }));
    c.push_back(events.onRewardVideoLoaded.Subscribe([this] { OnRewardVideoAvailable(); }));
    c.push_back(events.onRewardVideoFailedToLoad.Subscribe(
        [this](AdSlotFormat f, const std::string& e) { OnRewardVideoFailedToLoad(f, e); }));
    c.push_back(events.onRewardVideoDisplayed.Subscribe([this](Mediation m) { OnRewardVideoDisplayed(m); }));
    c.push_back(events.onRewardVideoNewRequest.Subscribe(
        [this](Mediation m, const std::string& p) { LoadRewardVideoMediation(m, p); }));
    c.push_back(events.onRewardInterLoaded.Subscribe([this] { OnRewardInterAvailable(); }));
    c.push_back(events.onRewardInterFailedToLoad.Subscribe(
        [this](AdSlotFormat f, const std::string& e) { OnRewardInterFailedToLoad(f, e); }));
    c.push_back(events.onRewardInterDisplayed.Subscribe([this](Mediation m) { OnRewardInterDisplayed(m); }));
}

void AdsManager::InitAdmob() {
    AdmobSettings* settings = AdmobAsset();
    // Without the asset there is neither a subscription nor a preload, and AdMob stays out of this
    // run's shows.
    if (!settings) return;
    if (settings->UseInterstitialAd()) {
        lastRewardShowAtTime = kCappingHeadStart;
        lastInterShowAtTime = kCappingHeadStart;
    }
    // Subscribed before Preload, so an event raised during the preload already finds its handler.
    // The events belong to the class, which is why this works before the adapter is asked for.
    Subscribe(AdmobMediation::Events(), admobConnections, true);
    if (AdmobMediation* admob = AdmobMediation::Instance()) admob->Preload();
}

void AdsManager::InitMax() {
    MaxSettings* settings = MaxAsset();
    if (!settings) return;
    // Both networks share the two stamps, so either one having interstitials is enough to give the
    // head start.
    if (settings->UseInterstitialAd()) {
        lastRewardShowAtTime = kCappingHeadStart;
        lastInterShowAtTime = kCappingHeadStart;
    }
    // Every event but the interstitial click: MAX reports it as a click of the unit only.
    Subscribe(MaxMediation::Events(), maxConnections, false);
    if (MaxMediation* max = MaxMediation::Instance()) max->Preload();
}

// Ends only this manager's subscriptions; the adapter itself is left as it is.
void AdsManager::DestroyAdmob() {
    admobConnections.clear();
}

void AdsManager::DestroyMax() {
    maxConnections.clear();
}

void AdsManager::OnDestroy() {
    if (AdmobMediation::Initialized()) DestroyAdmob();
    if (MaxMediation::Initialized()) DestroyMax();
    // A connection that outlives its adapter would still reach this manager through the class-wide
    // events; none may.
    admobConnections.clear();
    maxConnections.clear();
    // The base class goes last, when no adapter event can reach this object any more.
    SingletonBehaviourDontDestroy<AdsManager>::OnDestroy();
}

// Gives each format one source of new requests. If AdMob does not use the format, MAX repeats its
// own requests; if only AdMob uses it, AdMob does. Where both use it, interstitials and rewarded
// videos alternate through the Load methods instead.
void AdsManager::SetAutoRequest() {
    AdmobMediation* admob = Admob();
    MaxMediation* max = Max();
    const bool admobBanner = AdmobUses(&AdmobSettings::UseBannerAd);
    const bool maxBanner = MaxUses(&MaxSettings::UseBannerAd);
    const bool fallback = AdmobAsset() && AdmobAsset()->CollapsibleFallbackEnable;
    // With AdMob and MAX banners and the collapsible fallback all on, neither adapter repeats by
    // itself. LoadBannerMediation then chooses at each onBannerNewRequest, and an automatic
    // request would bypass that choice.
    if (!admobBanner) {
        if (max) max->SetBannerAutoRequest(true);
    } else if (!(maxBanner && fallback)) {
        if (admob) admob->SetBannerAutoRequest(true);
    }

    const bool admobMRec = AdmobUses(&AdmobSettings::UseMRecAd);
    const bool maxMRec = MaxUses(&MaxSettings::UseMRecAd);
    if (!admobMRec) {
        if (max) max->SetMRecAutoRequest(true);
    } else if (!maxMRec) {
        // With both networks in use this is skipped as well, and LoadMRecMediation picks the
        // network when an adapter asks.
        if (admob) admob->SetMRecAutoRequest(true);
    }

    const bool admobInter = AdmobUses(&AdmobSettings::UseInterstitialAd);
    const bool maxInter = MaxUses(&MaxSettings::UseInterstitialAd);
    if (!admobInter) {
        if (max) max->SetInterAutoRequest(true);
    } else if (maxInter) {
        // Naming AdMob as the last network makes MAX load first. Later requests then swap sides:
        // after MAX comes AdMob, after AdMob comes MAX.
        LoadInterMediation(Mediation::admob, "");
    } else if (admob) {
        admob->SetInterAutoRequest(true);
    }

    const bool admobReward = AdmobUses(&AdmobSettings::UseRewardedVideoAd);
    const bool maxReward = MaxUses(&MaxSettings::UseRewardedVideoAd);
    if (!admobReward) {
        if (max) max->SetRewardVideoAutoRequest(true);
    } else if (maxReward) {
        // Starts the rewarded videos with MAX in the same way.
        LoadRewardVideoMediation(Mediation::admob, "");
    } else if (admob) {
        admob->SetRewardVideoAutoRequest(true);
    }
}

// ---------------------------------------------------------------- remote rules

void AdsManager::FetchRemoteConfig() {
    // Each fetch passes the value now in the asset or the member as its default, so the settings
    // shipped with the application are the starting point for the remote ones.
    AdmobSettings* admob = AdmobAsset();
    if (admob) admob->EnableLog = VynConfig::LogEnable();
    FetchBool("admob_UMP_enable", admob ? admob->EnableUMP : true, [this](bool value) {
        // An answer that comes after the time limit is dropped, since the start-up path has
        // already been chosen from the old value.
        if (adsRemoteConfigFetched) return;
        if (AdmobSettings* settings = AdmobAsset()) settings->EnableUMP = value;
        adsRemoteConfigFetched = true;
    });
    FetchString("ad_test_devices_android", admob ? admob->TestDevice_android : "",
                [](const std::string& value) {
                    if (AdmobSettings* settings = AdmobAsset()) settings->TestDevice_android = value;
                });
    FetchString("ad_test_devices_ios", admob ? admob->TestDevice_iOS : "", [](const std::string& value) {
        if (AdmobSettings* settings = AdmobAsset()) settings->TestDevice_iOS = value;
    });
    FetchBool("ad_resume_enable", adsResumeEnable, [this](bool value) {
        adsResumeEnable = value;
        if (!value) return;
        // The two details of the resume advertisement are asked for only once it is known to be
        // on. The plain `this` is enough in these callbacks, because the Fetch methods test their
        // Ref before they run one.
        FetchLong(
            "ad_resume_from_played_times", static_cast<std::int64_t>(adsResumeFromPlayedTime),
            [this](std::int64_t played) { adsResumeFromPlayedTime = static_cast<std::uint64_t>(played); });
        FetchLong("ad_resume_capping", adsResumeCapping,
                  [this](std::int64_t capping) { adsResumeCapping = capping; });
    });
    FetchRemoteConfig(admob);
    FetchRemoteConfig(MaxAsset());
}

// Runs once for each asset with the same keys for the shared formats, so one remote switch such as
// "ad_inter_enable" governs both networks. The casts tell which asset this is, for the keys that
// only one of them has.
void AdsManager::FetchRemoteConfig(IAdSettings* settings) {
    if (!settings) return;
    auto* admob = dynamic_cast<AdmobSettings*>(settings);
    auto* max = dynamic_cast<MaxSettings*>(settings);
    // A format without an ad unit id is not asked about, and its flag stays as the asset has it.
    if (!settings->BannerID().empty()) {
        FetchBool("ad_banner_enable", settings->UseBannerAd(), [this, settings, admob](bool value) {
            settings->SetUseBannerAd(value);
            // Switching banners off also takes down one that may be up, on both adapters, and
            // leaves out the keys that fine-tune it.
            if (!value && AdsManager::Initialized()) {
                DestroyBanner();
                return;
            }
            if (admob) {
                FetchLong("ad_banner_reload_level_capping", admob->BannerReloadByLevelCapping,
                          [admob](std::int64_t v) {
                              admob->BannerReloadByLevelCapping = static_cast<std::uint32_t>(v);
                          });
                FetchLong("ad_banner_from_played_times", admob->BannerFromPlayTimes, [admob](std::int64_t v) {
                    admob->BannerFromPlayTimes = static_cast<std::uint32_t>(v);
                });
                FetchBool("ad_banner_collapsible_enable", admob->UseBannerCollapsible(),
                          [admob](bool v) { admob->SetUseBannerCollapsible(v); });
                FetchBool("ad_banner_collapsible_fallback_enable", admob->CollapsibleFallbackEnable,
                          [admob](bool v) { admob->CollapsibleFallbackEnable = v; });
                FetchBool("ad_banner_collapsible_auto_refresh", admob->CollapsibleAutoRefresh,
                          [this, admob](bool v) {
                              admob->CollapsibleAutoRefresh = v;
                              // The adapter may already exist when the answer comes, so it is told
                              // directly as well as through the asset.
                              if (AdmobMediation* adapter = Admob())
                                  adapter->SetCollapsibleBannerAutoRefresh(v);
                              FetchLong("ad_banner_collapsible_reload_interval",
                                        admob->CollapsibleReloadInterval, [admob](std::int64_t seconds) {
                                            admob->CollapsibleReloadInterval =
                                                static_cast<std::int32_t>(seconds);
                                        });
                          });
            } else {
                // For the MAX asset, the adaptive size is the one further banner setting that is
                // fetched.
                FetchBool("ad_banner_adaptive_enable", settings->UseBannerAdaptive(),
                          [settings](bool v) { settings->SetUseBannerAdaptive(v); });
            }
        });
    }
    if (!settings->MRecID().empty()) {
        FetchBool("ad_mrec_enable", settings->UseMRecAd(), [this, settings](bool value) {
            settings->SetUseMRecAd(value);
            if (!value && AdsManager::Initialized()) DestroyMRec();
        });
    }
    if (!settings->InterstitialID().empty()) {
        FetchBool("ad_inter_enable", settings->UseInterstitialAd(),
                  [settings](bool value) { settings->SetUseInterstitialAd(value); });
    }
    // The interstitial limits are stored in the AdMob asset alone, yet InterCappingReady,
    // InterPlayTimesReady and InterLevelReady apply them to MAX shows too. Changing them here
    // therefore affects both networks.
    if (admob) {
        FetchBool("ad_aoa_openapp_first_install", admob->AoaOpenFirstInstallEnable(),
                  [admob](bool v) { admob->SetAoaOpenFirstInstallEnable(v); });
        FetchBool("ad_aoa_openapp", admob->AoaOpenEnable(), [admob](bool v) { admob->SetAoaOpenEnable(v); });
        FetchBool("ad_aoa_resume_enable", admob->AoaResumeEnable(),
                  [admob](bool v) { admob->SetAoaResumeEnable(v); });
        FetchLong("ad_inter_from_played_times", admob->InterFromPlayTimes,
                  [admob](std::int64_t v) { admob->InterFromPlayTimes = static_cast<std::uint32_t>(v); });
        FetchLong("ad_inter_from_level", admob->InterFromLevel,
                  [admob](std::int64_t v) { admob->InterFromLevel = static_cast<std::uint32_t>(v); });
        FetchBool("ad_inter_resume_enable", admob->InterResumeEnable(),
                  [admob](bool v) { admob->SetInterResumeEnable(v); });
        FetchLong("ad_inter_capping", admob->InterCapping(),
                  [admob](std::int64_t v) { admob->SetInterCapping(v); });
        FetchLong("ad_inter_after_reward_capping", admob->InterAfterRewardCapping(),
                  [admob](std::int64_t v) { admob->SetInterAfterRewardCapping(v); });
    } else if (max) {
        FetchBool("ad_aoa_max_enable", max->UseAOAAd(), [max](bool v) { max->SetUseAOAAd(v); });
    }
}

void AdsManager::FetchBool(const std::string& key, bool defaultValue, std::function<void(bool)> callback) {
    // Counted before the request is made, so an answer that arrives at once still finds its own
    // entry to take off.
    ++remoteFetchRemaining;
    RemoteConfig* remote = RemoteConfig::Instance();
    // Without a RemoteConfig the callback does not run, and the setting keeps its present value.
    if (!remote) return;
    remote->AddDefault(key, defaultValue);
    // The Ref turns false when the manager is destroyed, and a late answer is then dropped before
    // it touches any member.
    engine::Ref<AdsManager> self(this);
    remote->GetBoolAsync(key, [self, callback = std::move(callback)](bool value) {
        if (!self) return;
        // The callback runs before the count goes down, because it may start further fetches. With
        // one left and two started inside, the count goes from 1 to 3 and then to 2, and does not
        // reach 0 too early.
        if (callback) callback(value);
        self->FetchCompleted();
    });
}

// Follows the same path as FetchBool. Callbacks that store into 32-bit settings narrow the value
// themselves.
void AdsManager::FetchLong(const std::string& key, std::int64_t defaultValue,
                           std::function<void(std::int64_t)> callback) {
    ++remoteFetchRemaining;
    RemoteConfig* remote = RemoteConfig::Instance();
    if (!remote) return;
    remote->AddDefault(key, defaultValue);
    engine::Ref<AdsManager> self(this);
    remote->GetLongAsync(key, [self, callback = std::move(callback)](std::int64_t value) {
        if (!self) return;
        if (callback) callback(value);
        self->FetchCompleted();
    });
}

// Same path as FetchBool, for text; the answer arrives by value and is lent to the callback for
// the length of the call.
void AdsManager::FetchString(const std::string& key, const std::string& defaultValue,
                             std::function<void(const std::string&)> callback) {
    ++remoteFetchRemaining;
    RemoteConfig* remote = RemoteConfig::Instance();
    if (!remote) return;
    remote->AddDefault(key, defaultValue);
    engine::Ref<AdsManager> self(this);
    remote->GetStringAsync(key, [self, callback = std::move(callback)](std::string value) {
        if (!self) return;
        if (callback) callback(value);
        self->FetchCompleted();
    });
}

void AdsManager::FetchCompleted() {
    --remoteFetchRemaining;
    if (remoteFetchRemaining <= 0) engine::Log::Info("[Ads.Remote] Fetch all config completed.");
}

// ---------------------------------------------------------------- derived values

bool AdsManager::InterCappingReady() const {
    // Both waits must be over, and the exact second counts as over. With a capping of 30, 10 after
    // a reward, an interstitial at 100 and a reward at 115, the answer at 124 is no (24 < 30) and
    // at 130 yes (30 and 15). Without the asset both limits are 0.
    const AdmobSettings* settings = AdmobAsset();
    const double capping = settings ? static_cast<double>(settings->InterCapping()) : 0;
    const double afterReward = settings ? static_cast<double>(settings->InterAfterRewardCapping()) : 0;
    const double now = GameClock();
    return now - lastInterShowAtTime >= capping && now - lastRewardShowAtTime >= afterReward;
}

// The limit is inclusive: with InterFromPlayTimes at 3, the third play already qualifies. A
// missing asset means a limit of 0.
bool AdsManager::InterPlayTimesReady() const {
    const AdmobSettings* settings = AdmobAsset();
    return UserData::PlayTimes() >= (settings ? settings->InterFromPlayTimes : 0u);
}

bool AdsManager::InterLevelReady() const {
    const AdmobSettings* settings = AdmobAsset();
    // Both sides are widened to signed 64 bits, so that the unsigned setting does not force an
    // unsigned comparison.
    return static_cast<std::int64_t>(Tracking::CurrentLevel()) >=
           static_cast<std::int64_t>(settings ? settings->InterFromLevel : 0u);
}

// ShowBanner asks this before it loads anything. InterFromPlayTimes has no part in it, so banners
// and interstitials can begin at different play counts.
bool AdsManager::BannerPlayTimesReady() const {
    const AdmobSettings* settings = AdmobAsset();
    return UserData::PlayTimes() >= (settings ? settings->BannerFromPlayTimes : 0u);
}

// Counts levels since the last ShowBanner call, which stores bannerLastLevel. With a capping of 3
// and a banner at level 5, level 7 says no and level 8 says yes; a capping of 0 turns reloading
// off. The signed difference keeps a lower level negative instead of wrapping.
bool AdsManager::CanReloadBanner() const {
    const AdmobSettings* settings = AdmobAsset();
    if (!settings || settings->BannerReloadByLevelCapping == 0) return false;
    const std::int64_t levels =
        static_cast<std::int64_t>(Tracking::CurrentLevel()) - static_cast<std::int64_t>(bannerLastLevel);
    return levels >= static_cast<std::int64_t>(settings->BannerReloadByLevelCapping);
}

// The resume and app-open switches from here on exist in the AdMob asset only, and read as off
// without it.
bool AdsManager::InterResumeEnable() const {
    return AdmobUses(&AdmobSettings::InterResumeEnable);
}

bool AdsManager::AOAResumeEnable() const {
    return AdmobUses(&AdmobSettings::AoaResumeEnable);
}

bool AdsManager::AoaOpenEnable() const {
    return AdmobUses(&AdmobSettings::AoaOpenEnable);
}

bool AdsManager::AoaOpenFirstInstallEnable() const {
    return AdmobUses(&AdmobSettings::AoaOpenFirstInstallEnable);
}

// In this group of getters, "mediation" means that MAX serves the format.
bool AdsManager::UseBannerMediation() const {
    return MaxUses(&MaxSettings::UseBannerAd);
}

bool AdsManager::UseMRecMediation() const {
    return MaxUses(&MaxSettings::UseMRecAd);
}

bool AdsManager::UseInterMediation() const {
    return MaxUses(&MaxSettings::UseInterstitialAd);
}

bool AdsManager::UseRewardMediation() const {
    return MaxUses(&MaxSettings::UseRewardedVideoAd);
}

// MAX counts only while its settings use the format, whereas the AdMob adapter is asked directly.
// An adapter that does not exist counts as having nothing.
bool AdsManager::HasAOA() const {
    const MaxMediation* max = Max();
    if (MaxUses(&MaxSettings::UseAOAAd) && max && max->HasAOA()) return true;
    const AdmobMediation* admob = Admob();
    return admob && admob->HasAOA();
}

bool AdsManager::HasInterstitial() const {
    const MaxMediation* max = Max();
    if (MaxUses(&MaxSettings::UseInterstitialAd) && max && max->HasInterstitial()) return true;
    const AdmobMediation* admob = Admob();
    return admob && admob->HasInterstitial();
}

bool AdsManager::HasRewardVideo() const {
    const MaxMediation* max = Max();
    if (MaxUses(&MaxSettings::UseRewardedVideoAd) && max && max->HasRewardVideo()) return true;
    const AdmobMediation* admob = Admob();
    return admob && admob->HasRewardVideo();
}

// Only AdMob is asked, as ShowRewardInterstitial has no MAX path.
bool AdsManager::HasRewardInterstitial() const {
    const AdmobMediation* admob = Admob();
    return admob && admob->HasRewardInterstitial();
}

bool AdsManager::IsAOAShowing() const {
    // Only an app-open show counts: ending another format's show from DestroyAOA let a second
    // full-screen advertisement open over it.
    return showingFormat == AdSlotFormat::AOA &&
           (MaxUses(&MaxSettings::UseAOAAd) || AdmobUses(&AdmobSettings::UseAOAAd));
}

// MAX decides while it uses banners. Otherwise the answer is the bottom, unless AdMob uses banners
// and places them elsewhere, so with no banners at all it is still true.
bool AdsManager::IsBannerOnBottom() const {
    if (const MaxSettings* max = MaxAsset(); max && max->UseBannerAd()) return max->ShowBannerOnBottom();
    const AdmobSettings* admob = AdmobAsset();
    return !admob || !admob->UseBannerAd() || admob->ShowBannerOnBottom();
}

// ---------------------------------------------------------------- which network loads next

void AdsManager::LoadInterMediation(Mediation lastMediation, const std::string& placement) {
    (void)placement;  // the choice depends on the network alone
    Logs::Log(
        fmt::format("[Ads] LoadInterMediation triggered,  last mediation={0}", ToString(lastMediation)));
    // AdMob's turn comes after any network but itself. When AdMob asked last, or does not use
    // interstitials, the request goes to MAX, provided MAX uses them.
    if (lastMediation != Mediation::admob && AdmobUses(&AdmobSettings::UseInterstitialAd)) {
        Logs::Log(fmt::format("[Ads] LoadInterMediation triggered,  next mediation={0}",
                              ToString(Mediation::admob)));
        if (AdmobMediation* admob = Admob()) admob->RequestInterstitial();
        return;
    }
    if (MaxUses(&MaxSettings::UseInterstitialAd)) {
        Logs::Log(fmt::format("[Ads] LoadInterMediation triggered,  next mediation={0}",
                              ToString(Mediation::appLovin)));
        if (MaxMediation* max = Max()) max->RequestInterstitial();
    }
}

void AdsManager::LoadRewardVideoMediation(Mediation lastMediation, const std::string& placement) {
    (void)placement;
    Logs::Log(fmt::format("[Ads] LoadRewardVideoMediation triggered,  last mediation={0}",
                          ToString(lastMediation)));
    const bool admobUses = AdmobUses(&AdmobSettings::UseRewardedVideoAd);
    if (lastMediation != Mediation::admob && admobUses) {
        Logs::Log(fmt::format("[Ads] LoadRewardVideoMediation triggered,  next mediation={0}",
                              ToString(Mediation::admob)));
        if (AdmobMediation* admob = Admob()) admob->RequestRewardVideo();
        return;
    }
    if (MaxUses(&MaxSettings::UseRewardedVideoAd)) {
        Logs::Log(fmt::format("[Ads] LoadRewardVideoMediation triggered,  next mediation={0}",
                              ToString(Mediation::appLovin)));
        if (MaxMediation* max = Max()) max->RequestRewardVideo();
        return;
    }
    // Reached when AdMob loaded last and MAX does not use rewarded videos: with nobody to
    // alternate with, AdMob loads again.
    if (admobUses) {
        Logs::Log(
            fmt::format("[Ads] LoadRewardVideoMediation triggered, lastMediation={0},  next mediation={1}",
                        ToString(lastMediation), ToString(Mediation::admob)));
        if (AdmobMediation* admob = Admob()) admob->RequestRewardVideo();
    }
}

void AdsManager::LoadBannerMediation(Mediation lastMediation, const std::string& placement) {
    const AdmobSettings* settings = AdmobAsset();
    const bool collapsible = settings && settings->UseBannerCollapsible();
    const bool fallback = settings && settings->CollapsibleFallbackEnable;
    AdmobMediation* admob = Admob();
    // A collapsible banner is AdMob's, so MAX gets a turn only when collapsible banners are off,
    // or when AdMob itself asks for a successor and the fallback is on. In this branch MAX goes
    // before AdMob.
    if (!collapsible || (lastMediation == Mediation::admob && fallback)) {
        if (MaxUses(&MaxSettings::UseBannerAd)) {
            if (MaxMediation* max = Max()) max->ShowBanner(placement);
        } else if (AdmobUses(&AdmobSettings::UseBannerAd)) {
            if (admob) admob->ShowBanner(placement);
        }
        return;
    }
    if (admob) admob->ShowBanner(placement);
}

void AdsManager::LoadMRecMediation(Mediation lastMediation, const std::string& placement) {
    // MAX takes over only when the request comes from AdMob. In the other cases AdMob shows the
    // MREC, if its settings use the format.
    if (lastMediation == Mediation::admob && MaxUses(&MaxSettings::UseMRecAd)) {
        if (MaxMediation* max = Max()) max->ShowMRec(placement);
        return;
    }
    if (AdmobUses(&AdmobSettings::UseMRecAd))
        if (AdmobMediation* admob = Admob()) admob->ShowMRec(placement);
}

// ---------------------------------------------------------------- show state

void AdsManager::OnShowAdStart(AdSlotFormat format) {
    // Call this only when a finish is sure to follow on every path, even when no advertisement is
    // found; otherwise the mask stays up and later full-screen requests are turned away.
    showingFormat = format;
    if (LoadingMask* mask = LoadingMask::Instance()) mask->Show("ADS");
    Logs::Log("[AdsManager]: OnShowAdStart placement=" + Text(currentPlacement));
}

void AdsManager::OnShowAdFinished() {
    engine::Ref<AdsManager> self(this);
    // The end is put off by kShowSettleSeconds, so the show state and the mask outlast the close
    // by a moment. A pause or a new request in that time is still treated as part of the show.
    Excutor::Schedule(
        [self] {
            if (self) self->DelayAdFinishCallback();
        },
        kShowSettleSeconds, false);
}

void AdsManager::DelayAdFinishCallback() {
    // One show can schedule two ends, for example from DestroyAOA and from the callback of
    // ShowAOA. The later one finds nothing on screen and leaves the mask alone.
    if (!IsAdShowing()) return;
    showingFormat = AdSlotFormat::None;
    if (LoadingMask* mask = LoadingMask::Instance()) mask->Hide();
    Logs::Log("[AdsManager]: OnShowAdFinished placement=" + Text(currentPlacement));
}

// ---------------------------------------------------------------- full-screen advertisements

void AdsManager::ShowInterstitial(const std::string& placement, Action callback, bool forceShow) {
    // Stored before anything else, since the eligibility events below and the adapter handlers
    // read the placement from here.
    currentPlacement = placement;
    // forceShow skips the three limits, but not the rule below that only one full-screen
    // advertisement runs at a time.
    const bool canShow = forceShow || (InterCappingReady() && InterPlayTimesReady() && InterLevelReady());
    const AdmobSettings* settings = AdmobAsset();
    OnInterEligible(canShow, settings ? static_cast<std::int32_t>(settings->InterFromPlayTimes) : 0,
                    settings ? static_cast<std::int32_t>(settings->InterFromLevel) : 0);
    // One full-screen advertisement at a time: a request while one is on screen is answered at
    // once and leaves that show's state alone.
    if (canShow && !IsAdShowing()) {
        OnShowAdStart(AdSlotFormat::Inter);
        engine::Ref<AdsManager> self(this);
        // From here on the callback also ends the show. That makes the last line of the method
        // right for the case where neither network holds an interstitial: it answers the caller
        // and takes the mask down again.
        callback = Then(std::move(callback), [self] {
            if (self) self->OnShowAdFinished();
        });
        // The callback is copied, not moved, because the last line may still need it. The stamp
        // set at display time is moved to the close: displayed at 100 and closed at 130, a capping
        // of 30 allows the next one at 160.
        Action closed = Then(callback, [self] {
            if (self) self->lastInterShowAtTime = GameClock();
        });
        MaxMediation* max = Max();
        // MAX is preferred when both networks hold an interstitial. Each show branch returns, so
        // the callback is left to the adapter and is not run here as well.
        if (MaxUses(&MaxSettings::UseInterstitialAd) && max && max->HasInterstitial()) {
            max->ShowInterstitial(placement, std::move(closed));
            return;
        }
        if (AdmobMediation* admob = Admob(); admob && admob->HasInterstitial()) {
            admob->ShowInterstitial(placement, std::move(closed));
            return;
        }
    }
    if (callback) callback();
}

// Builds the one action that ends a rewarded show. The caller's part runs first and does not
// depend on the manager still being there; the capping stamp and the end of the show do.
AdsManager::Action AdsManager::RewardedClosed(Action onClosed) {
    engine::Ref<AdsManager> self(this);
    return Then(std::move(onClosed), [self] {
        if (!self) return;
        self->lastRewardShowAtTime = GameClock();
        self->OnShowAdFinished();
    });
}

void AdsManager::NoRewardedAd(bool showMsgAdNotReady, const Action& closed) {
    if (showMsgAdNotReady)
        if (NoticeText* notice = NoticeText::Instance()) notice->ShowNotice("AD NOT AVAILABLE!", false);
    // Run even though nothing was shown: it answers the caller and ends the show that
    // OnShowAdStart began, mask included.
    closed();
}

void AdsManager::ShowRewardVideo(const std::string& placement, Action onSuccess, Action onClosed,
                                 bool showMsgAdNotReady) {
    currentPlacement = placement;
    OnRewardVideoEligible();
    // A second request gets its close callback at once and no reward, and leaves the running show
    // untouched.
    if (IsAdShowing()) {
        if (onClosed) onClosed();
        return;
    }
    OnShowAdStart(AdSlotFormat::Reward);
    engine::Ref<AdsManager> self(this);
    Action closed = RewardedClosed(std::move(onClosed));
    // The reward may come while the advertisement is still on screen: only its close ends the show.
    Action success = Then(std::move(onSuccess), [self, placement] {
        // The placement is captured by value, because currentPlacement may belong to a later
        // request by the time the reward is granted.
        if (self) self->OnRewardVideoCompleted(placement);
    });
    MaxMediation* max = Max();
    if (MaxUses(&MaxSettings::UseRewardedVideoAd) && max && max->HasRewardVideo()) {
        max->ShowRewardVideo(placement, std::move(success), std::move(closed));
        return;
    }
    if (AdmobMediation* admob = Admob(); admob && admob->HasRewardVideo()) {
        admob->ShowRewardVideo(placement, std::move(success), std::move(closed));
        return;
    }
    // Neither network holds a video, so `success` is dropped unused and only the close is
    // reported.
    NoRewardedAd(showMsgAdNotReady, closed);
}

// Goes the way of ShowRewardVideo, with AdMob as the only source and with completion logged under
// its own event.
void AdsManager::ShowRewardInterstitial(const std::string& placement, Action onSuccess, Action onClosed,
                                        bool showMsgAdNotReady) {
    currentPlacement = placement;
    OnRewardInterEligible();
    if (IsAdShowing()) {
        if (onClosed) onClosed();
        return;
    }
    OnShowAdStart(AdSlotFormat::RewardInter);
    engine::Ref<AdsManager> self(this);
    Action closed = RewardedClosed(std::move(onClosed));
    Action success = Then(std::move(onSuccess), [self, placement] {
        if (self) self->OnRewardInterCompleted(placement);
    });
    if (AdmobMediation* admob = Admob(); admob && admob->HasRewardInterstitial()) {
        admob->ShowRewardInterstitial(placement, std::move(success), std::move(closed));
        return;
    }
    NoRewardedAd(showMsgAdNotReady, closed);
}

void AdsManager::ShowAOA(const std::string& placement, Action callback) {
    currentPlacement = placement;
    // Availability is tested before the show starts, so a request that cannot be met does not
    // flash the mask or hide the banner.
    if (IsAdShowing() || !HasAOA()) {
        if (callback) callback();
        return;
    }
    OnShowAdStart(AdSlotFormat::AOA);
    HideBanner();
    engine::Ref<AdsManager> self(this);
    callback = Then(std::move(callback), [self] {
        if (!self) return;
        // Brings back the banner hidden above. The empty placement keeps the one stored by an
        // earlier ShowBanner, so banner analytics go on under the same name.
        self->ShowBanner("");
        self->OnShowAdFinished();
    });
    MaxMediation* max = Max();
    if (max && max->HasAOA()) {
        max->ShowAOA(placement, std::move(callback));
        return;
    }
    // HasAOA answered true: when MAX holds none, AdMob does.
    if (AdmobMediation* admob = Admob()) admob->ShowAOA(placement, std::move(callback));
}

void AdsManager::DestroyAOA() {
    // Ends the show before the adapters are told, so the mask comes down even if destroying the
    // advertisement reports no close.
    if (IsAOAShowing()) OnShowAdFinished();
    if (MaxUses(&MaxSettings::UseAOAAd))
        if (MaxMediation* max = Max()) max->DestroyAOA();
    if (AdmobUses(&AdmobSettings::UseAOAAd))
        if (AdmobMediation* admob = Admob()) admob->DestroyAOA();
}

// ---------------------------------------------------------------- banner and MREC

void AdsManager::ShowBanner(const std::string& placement) {
    // An empty placement means "as before" and does not overwrite the stored name.
    if (!placement.empty()) currentBannerPlacement = placement;
    // The starting point for CanReloadBanner. It is moved on each call, even when the play count
    // below still holds the banner back.
    bannerLastLevel = static_cast<std::uint32_t>(Tracking::CurrentLevel());
    Logs::Log("[Ads] ShowBanner Triggered");
    // Passing MAX as the last network lets a collapsible AdMob banner go first; without
    // collapsible banners the value makes no difference.
    if (BannerPlayTimesReady()) LoadBannerMediation(Mediation::appLovin, placement);
}

// Both adapters are told whatever the settings say, because the fallback can have put up a banner
// of either network.
void AdsManager::HideBanner() {
    if (MaxMediation* max = Max()) max->HideBanner();
    if (AdmobMediation* admob = Admob()) admob->HideBanner();
}

void AdsManager::DestroyBanner() {
    Logs::Log("[Ads] DestroyBanner triggered.");
    if (MaxMediation* max = Max()) max->DestroyBanner();
    if (AdmobMediation* admob = Admob()) admob->DestroyBanner();
}

// Answers for MAX if it uses banners, and for AdMob otherwise. The height is 0 while the chosen
// adapter does not exist.
float AdsManager::GetBannerHeight() const {
    if (MaxUses(&MaxSettings::UseBannerAd)) {
        const MaxMediation* max = Max();
        return max ? max->BannerHeight() : 0;
    }
    if (AdmobUses(&AdmobSettings::UseBannerAd)) {
        const AdmobMediation* admob = Admob();
        return admob ? admob->BannerHeight() : 0;
    }
    return 0;
}

float AdsManager::GetBannerHeightEstimate() const {
    const AdmobMediation* admob = Admob();
    // Collapsible banners come first here, in line with LoadBannerMediation, which gives them to
    // AdMob even when MAX uses banners too.
    if (AdmobUses(&AdmobSettings::UseBannerCollapsible)) return admob ? admob->BannerHeightEstimate() : 0;
    if (MaxUses(&MaxSettings::UseBannerAd)) {
        const MaxMediation* max = Max();
        return max ? max->BannerHeightEstimate() : 0;
    }
    if (AdmobUses(&AdmobSettings::UseBannerAd)) return admob ? admob->BannerHeightEstimate() : 0;
    return 0;
}

void AdsManager::ShowMRec(const std::string& placement, float yPadding, MRecPixelSize size) {
    currentMRecPlacement = placement;
    // Worked out for the log line alone. The adapters get the arguments as they came, and only
    // AdMob receives the size.
    const engine::Vector2 shown =
        size ? engine::Vector2{static_cast<float>(size->first), static_cast<float>(size->second)}
             : GetMRecSizeEstimate();
    Logs::Log(fmt::format("Show MREC egilible with yPadding={0}px, size={1}px", yPadding,
                          fmt::format("({}, {})", shown.x, shown.y)));
    if (MaxUses(&MaxSettings::UseMRecAd)) {
        if (MaxMediation* max = Max()) max->ShowMRec(placement, yPadding);
        return;
    }
    if (AdmobUses(&AdmobSettings::UseMRecAd))
        if (AdmobMediation* admob = Admob()) admob->ShowMRec(placement, yPadding, size);
}

void AdsManager::HideMRec() {
    if (MaxMediation* max = Max()) max->HideMRec();
    if (AdmobMediation* admob = Admob(); admob && AdmobUses(&AdmobSettings::UseMRecAd)) admob->HideMRec();
}

void AdsManager::DestroyMRec() {
    Logs::Log("[Ads] DestroyMRec triggered.");
    if (MaxMediation* max = Max()) max->DestroyMRec();
    if (AdmobMediation* admob = Admob(); admob && AdmobUses(&AdmobSettings::UseMRecAd)) admob->DestroyMRec();
}

// Stored in both assets, in dp, whereas the yPadding of ShowMRec is in pixels.
void AdsManager::SetMRecPadding(std::uint32_t yDp) {
    if (AdmobSettings* admob = AdmobAsset()) admob->SetMrecPaddingY_Dp(yDp);
    if (MaxSettings* max = MaxAsset()) max->SetMrecPaddingY_Dp(yDp);
}

// Follows the same preference as ShowMRec, MAX before AdMob, so the size belongs to the network
// that was asked to show. A missing adapter gives a default Vector2.
engine::Vector2 AdsManager::GetMRecSize() const {
    if (MaxUses(&MaxSettings::UseMRecAd)) {
        const MaxMediation* max = Max();
        return max ? max->MRecSize() : engine::Vector2{};
    }
    if (AdmobUses(&AdmobSettings::UseMRecAd)) {
        const AdmobMediation* admob = Admob();
        return admob ? admob->MRecSize() : engine::Vector2{};
    }
    return {};
}

engine::Vector2 AdsManager::GetMRecSizeEstimate() const {
    if (MaxUses(&MaxSettings::UseMRecAd)) {
        const MaxMediation* max = Max();
        return max ? max->MRecSizeEstimate() : engine::Vector2{};
    }
    if (AdmobUses(&AdmobSettings::UseMRecAd)) {
        const AdmobMediation* admob = Admob();
        return admob ? admob->MRecSizeEstimate() : engine::Vector2{};
    }
    return {};
}

void AdsManager::SetLogEnable(bool enable) {
    if (AdmobMediation* admob = Admob()) admob->SetLogEnable(enable);
    if (MaxMediation* max = Max()) max->SetLogEnable(enable);
}

// Does nothing until the MAX adapter exists; AdMob has no counterpart here.
void AdsManager::ShowDebugger() {
    if (MaxMediation* max = Max()) max->ShowDebugger();
}

// ---------------------------------------------------------------- pause and resume

double AdsManager::WallClockNow() const {
    // A clock set in `wallClock` replaces the system time, which lets the length of a pause be
    // controlled from outside.
    if (wallClock) return wallClock();
    // The ticks become a double before the division, so fractions of a second survive.
    return static_cast<double>(core::data::DateTime::Now().ticks()) / core::data::DateTime::kTicksPerSecond;
}

void AdsManager::OnApplicationPause(bool pause) {
    if (pause) {
        lastPauseTime = WallClockNow();
        // A full-screen advertisement can pause the application by itself. The flag marks such a
        // pause, so that coming back from it does not bring up another advertisement.
        if (IsAdShowing()) SetPauseInsideApp(true);
        Logs::Log(
            fmt::format("[Ads] Pause triggered lastPauseTime={0}, PauseInsideApp={1} adsResumeEnable={2}",
                        lastPauseTime, PauseInsideApp(), adsResumeEnable));
        return;
    }
    if (IsAdShowing() || !adsResumeEnable) return;
    // Applies to first installs only: with a limit of 3, a new player gets no resume advertisement
    // before the third play.
    if (UserData::FirstInstall() && UserData::PlayTimes() < adsResumeFromPlayedTime) return;
    // The mask covers the application until CheckShowAdResume takes it down, which is why nothing
    // may return between here and the scheduling.
    if (LoadingMask* mask = LoadingMask::Instance()) mask->Show();
    engine::Ref<AdsManager> self(this);
    Excutor::Schedule(
        [self] {
            if (self) self->CheckShowAdResume();
        },
        kResumeCheckSeconds, false);
}

void AdsManager::CheckShowAdResume() {
    // Taken down before any show starts, since OnShowAdStart puts up a mask of its own that must
    // stay.
    if (LoadingMask* mask = LoadingMask::Instance()) mask->Hide();
    Logs::Log(fmt::format("[Ads] CheckShowAdResume triggered PauseInsideApp={0}", PauseInsideApp()));
    // The flag is used up here: it excuses one return, and the next one is judged by the time
    // away.
    if (PauseInsideApp()) {
        SetPauseInsideApp(false);
        return;
    }
    const double sleep = WallClockNow() - lastPauseTime;
    Logs::Log(fmt::format("[Ads] Resume triggered sleep={0}, capping={1}", sleep, adsResumeCapping));
    // With a capping of 30, a pause of 29.5 seconds brings nothing and one of 30 may bring an
    // advertisement.
    if (sleep < static_cast<double>(adsResumeCapping)) return;
    if (AOAResumeEnable() && HasAOA()) {
        ShowAOA("AppResume", nullptr);
        return;
    }
    // Second choice after the app-open advertisement. It is forced, so the interstitial's own
    // capping, play count and level limits do not apply; the time away was the limit.
    if (InterResumeEnable() && HasInterstitial()) ShowInterstitial("AppResume", nullptr, true);
}

// ---------------------------------------------------------------- adapter events

void AdsManager::OnAdPaid(const platform::gma::AdValue& value, AdSlotFormat format,
                          const std::string& placement) {
    (void)placement;
    Tracking::LogAdImpression(Mediation::admob, "admob", LowerName(format), format, value.currency_code(),
                              static_cast<double>(value.value_micros()), "", ToString(value.precision_type()),
                              "");
}

void AdsManager::OnAdPaid(const platform::max::AdInfo& info, AdSlotFormat format,
                          const std::string& placement) {
    (void)placement;
    // MAX reports revenue in US dollars, hence the fixed currency. The network is the one that
    // filled the request, not MAX itself.
    Tracking::LogAdImpression(Mediation::appLovin, info.NetworkName, LowerName(format), format, "USD",
                              info.Revenue, "", "", "");
}

// Passed on as it is, so listeners need to know only the manager and not the adapters.
void AdsManager::OnBannerHeightChanged(Mediation mediation, float height) {
    onBannerHeightChanged.Raise(mediation, height);
}

void AdsManager::OnBannerDisplayed(Mediation mediation) {
    Tracking::LogAdBannerDisplayed(Text(currentBannerPlacement), mediation);
}

void AdsManager::OnAdClicked() {
    // A click usually leads out of the application. The flag keeps CheckShowAdResume from greeting
    // the return with another advertisement.
    SetPauseInsideApp(true);
}

void AdsManager::OnAdFailedToLoad(AdSlotFormat format, const std::string& error) {
    Tracking::LogAdFailedToLoad(format, error);
}

void AdsManager::OnAdFailedToShow(AdSlotFormat format, const std::string& error) {
    // A banner lives alongside full-screen shows and has its own stored placement, so its failure
    // is not logged under the name of the last full-screen request.
    const std::string placement =
        format == AdSlotFormat::Banner ? Text(currentBannerPlacement) : Text(currentPlacement);
    Tracking::LogAdFailedToShow(format, placement, error);
}

void AdsManager::OnInterFailedToLoad(AdSlotFormat format, const std::string& error) {
    OnAdFailedToLoad(format, error);
    // The answer is thrown away, so this call matters only through what the adapter does while
    // answering. Look there before removing it as a dead call; the two handlers below do the same.
    if (AdmobUses(&AdmobSettings::UseInterstitialAd))
        if (AdmobMediation* admob = Admob()) (void)admob->HasInterstitial();
}

void AdsManager::OnRewardVideoFailedToLoad(AdSlotFormat format, const std::string& error) {
    OnAdFailedToLoad(format, error);
    if (AdmobUses(&AdmobSettings::UseRewardedVideoAd))
        if (AdmobMediation* admob = Admob()) (void)admob->HasRewardVideo();
}

void AdsManager::OnRewardInterFailedToLoad(AdSlotFormat format, const std::string& error) {
    OnAdFailedToLoad(format, error);
    if (AdmobUses(&AdmobSettings::UseRewardedInterstitialAd))
        if (AdmobMediation* admob = Admob()) (void)admob->HasRewardInterstitial();
}

void AdsManager::OnInterAvailable() {
    Tracking::LogAdInterAvailable();
}

void AdsManager::OnRewardVideoAvailable() {
    // Listeners hear of the video before analytics does, here and for rewarded interstitials.
    onRewardVideoAvailable.Raise();
    Tracking::LogAdRewardVideoAvailable();
}

void AdsManager::OnRewardInterAvailable() {
    onRewardInterAvailable.Raise();
    Tracking::LogAdRewardInterAvailable();
}

void AdsManager::OnAOAAvailable() {
    Tracking::LogAdAOAAvailable();
}

void AdsManager::OnAOADisplayed(Mediation mediation) {
    Tracking::LogAdAOADisplayed(Text(currentPlacement), mediation);
}

void AdsManager::OnInterDisplayed(Mediation mediation) {
    Tracking::LogAdInterDisplayed(Text(currentPlacement), mediation);
    // The capping already runs from the display; the close action of ShowInterstitial moves the
    // stamp again.
    lastInterShowAtTime = GameClock();
}

void AdsManager::OnInterClosed(Mediation mediation) {
    (void)mediation;
    Tracking::LogAdInterClosed(Text(currentPlacement));
}

void AdsManager::OnInterClicked() {
    Tracking::LogAdInterClicked(Text(currentPlacement));
}

void AdsManager::OnRewardVideoDisplayed(Mediation mediation) {
    // Starts the wait that InterCappingReady applies after a reward; rewarded interstitials share
    // the same stamp.
    lastRewardShowAtTime = GameClock();
    Tracking::LogAdRewardVideoDisplayed(Text(currentPlacement), mediation);
}

void AdsManager::OnRewardInterDisplayed(Mediation mediation) {
    lastRewardShowAtTime = GameClock();
    Tracking::LogAdRewardInterDisplayed(Text(currentPlacement), mediation);
}

void AdsManager::OnMRecDisplayed(Mediation mediation) {
    // Raised without the network, so listeners cannot tell from it which adapter showed the MREC.
    onMRecDisplayed.Raise();
    Tracking::LogAdMRecDisplayed(Text(currentMRecPlacement), mediation);
}

void AdsManager::OnInterEligible(bool canshow, int playtimesCanShow, int levelCanShow) {
    Tracking::LogAdInterEligible(Text(currentPlacement), canshow, playtimesCanShow, levelCanShow);
    // Logged from the time limits alone, so it can appear for a request that the play count or the
    // level turns away, and be absent for a forced one that is shown.
    if (InterCappingReady()) Tracking::LogAdInterPassedCappingTime(Text(currentPlacement));
}

void AdsManager::OnRewardVideoEligible() {
    Tracking::LogAdRewardVideoEligible(Text(currentPlacement));
}

void AdsManager::OnRewardInterEligible() {
    Tracking::LogAdRewardInterEligible(Text(currentPlacement));
}

// Uses the placement captured with the request rather than currentPlacement, as the other rewarded
// completion does.
void AdsManager::OnRewardVideoCompleted(const std::string& placement) {
    Tracking::LogAdRewardVideoCompleted(placement);
}

void AdsManager::OnRewardInterCompleted(const std::string& placement) {
    Tracking::LogAdRewardInterCompleted(placement);
}

}  // namespace vyn::api::ads
