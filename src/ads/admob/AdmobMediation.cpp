/*
 * Drives the AdMob network from consent to running ad slots. OnAwake either runs the consent steps
 * or goes straight to StartRequestAds; the SDK's answer then leads to OnInitialize, which builds
 * the slots, replays the queued calls and sets sdkInitCompleted. SDK answers hop to the main
 * thread through OnMainThread, guarded by alive_, before they touch the adapter. After that, each
 * operation forwards to its slot if the slot exists, and slot callbacks flow back out through the
 * static Events(). The collapsible timing and the MREC padding and size are kept here, not in the
 * slots, and carry over between shows.
 */
#include "ads/admob/AdmobMediation.h"

#include <fmt/format.h>

#include "ads/settings/AdmobSettings.h"
#include "ads/slots/AOAAdmob.h"
#include "ads/slots/BannerAdmob.h"
#include "ads/slots/InterstitialAdmob.h"
#include "ads/slots/MRecAdmob.h"
#include "ads/slots/RewardedInterstitialAdmob.h"
#include "ads/slots/RewardedVideoAdmob.h"
#include "analytics/Tracking.h"
#include "core/Excutor.h"
#include "core/Logs.h"
#include "core/data/UserData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "overlay/LoadingMask.h"
#include "platform/ads/gma/ConsentInformation.h"
#include "platform/ads/gma/MobileAds.h"

namespace vyn::api::ads {

namespace {
// Every consent failure is logged under this same class and method name, so only the message text
// tells which step failed.
constexpr const char* kUmpClass = "[Ads.Admob]";
constexpr const char* kUmpMethod = "UMPSendConsentRequest";
constexpr const char* kSimulatorDevice = "SIMULATOR";

// Runs `step` on the main thread at the scheduler's next pass, while the adapter still exists.
// The SDK answers on its own threads.
void OnMainThread(const std::shared_ptr<bool>& alive, std::function<void()> step) {
    // Only a weak reference is captured, so a pending step does not keep the token alive. Once the
    // adapter has released alive_, the step is dropped without running, which is what lets steps
    // refer to the adapter.
    Excutor::Schedule(
        [weak = std::weak_ptr<bool>(alive), step = std::move(step)] {
            if (!weak.expired()) step();
        },
        0, false);
}

// Copies the text out of the SDK's error into a string of its own. No error gives nullopt, which
// the consent steps read as success.
std::optional<std::string> MessageOf(const std::optional<platform::gma::ump::FormError>& error) {
    if (!error) return std::nullopt;
    return error->message();
}

// Short form of Events() for the slot callbacks. They reach the events through it and capture
// nothing, so they hold no pointer to the adapter.
MediationEvents<platform::gma::AdValue>& Relay() {
    return AdmobMediation::Events();
}
}  // namespace

// A function-local static is built on the first call, so subscribers can connect before an adapter
// exists, and their connections do not depend on the lifetime of one.
MediationEvents<platform::gma::AdValue>& AdmobMediation::Events() {
    static MediationEvents<platform::gma::AdValue> events;
    return events;
}

// Constructor and destructor are defined here because the header only forward-declares the slot
// classes, and unique_ptr needs the complete types to destroy them. Defaulting them in the header
// would not compile.
AdmobMediation::AdmobMediation() = default;
AdmobMediation::~AdmobMediation() = default;

// With EnableUMP the SDK start is left to the consent steps, hence the return; falling through
// would start the SDK before the user has answered.
void AdmobMediation::OnAwake() {
    AdmobSettings* settings = AdmobSettings::Instance();
    if (settings && settings->EnableUMP) {
        SendConsentRequest();
        return;
    }
    StartRequestAds();
}

// The consent flow.

void AdmobMediation::SendConsentRequest() {
    // Asks for fresh consent information after freezing the game. The answer continues in
    // OnConsentInfoUpdated, so nothing after this call may assume that consent is known.
    engine::Log::Info("[Ads.Admob] UMP initializing..");
    OnStartUMP();
    platform::gma::ump::ConsentInformation::GetInstance()->RequestConsentInfoUpdate(
        platform::gma::ump::ConsentRequestParameters{}, [alive = alive_](auto error) {
            // The message is extracted here, inside the SDK's callback, so the scheduled step owns
            // a plain string and does not depend on the SDK's error object.
            OnMainThread(alive, [message = MessageOf(error)] {
                if (Initialized()) Instance()->OnConsentInfoUpdated(message);
            });
        });
}

// Freezes game time and shows the mask. Must be paired with OnFinishedUMP, or the game stays at
// time scale 0.
void AdmobMediation::OnStartUMP() {
    engine::Time::SetTimeScale(0);
    if (LoadingMask* mask = LoadingMask::Instance()) mask->Show("");
}

// Second consent step. An error ends the flow here: it is logged, no form is shown, and the SDK is
// started anyway. Without an error the form call decides whether the user sees anything, and its
// answer goes to OnConsentFormAnswered.
void AdmobMediation::OnConsentInfoUpdated(const std::optional<std::string>& consentError) {
    if (consentError) {
        analytics::Tracking::LogException(kUmpClass, kUmpMethod,
                                          "OnConsentInfoUpdated error: " + *consentError);
        StartRequestAds();
        OnFinishedUMP();
        return;
    }
    platform::gma::ump::ConsentInformation::GetInstance()->LoadAndShowConsentFormIfRequired(
        [alive = alive_](auto error) {
            OnMainThread(alive, [message = MessageOf(error)] {
                if (Initialized()) Instance()->OnConsentFormAnswered(message);
            });
        });
}

// Last consent step, with three outcomes: a form error, consent that allows requests, or a form
// that finished while requests are still not allowed. All three go on to start the SDK; only the
// second stores a consent status.
void AdmobMediation::OnConsentFormAnswered(const std::optional<std::string>& formError) {
    const auto consent = platform::gma::ump::ConsentInformation::GetInstance();
    if (formError) {
        analytics::Tracking::LogException(kUmpClass, kUmpMethod,
                                          "LoadAndShowConsentFormIfRequired error: " + *formError);
    } else if (consent->CanRequestAds()) {
        Logs::Log("[Ads.Admob] UMP Consent has been gathered");
        // Stores true for any status other than Required: Obtained gives true, Required gives
        // false.
        UserData::SetGDPRConsentStatus(consent->GetConsentStatus() !=
                                       platform::gma::ump::ConsentStatus::Required);
    } else {
        analytics::Tracking::LogException(kUmpClass, kUmpMethod, "Success but CanRequestAds=false");
    }
    // StartRequestAds only begins the start-up, so the mask goes and time resumes without waiting
    // for the SDK. The slots are created in a later scheduler pass.
    StartRequestAds();
    OnFinishedUMP();
}

// Undoes OnStartUMP. Both places that end the consent flow call it, the failed information update
// and the answered form; a new exit from the flow has to call it too.
void AdmobMediation::OnFinishedUMP() {
    engine::Time::SetTimeScale(1);
    if (LoadingMask* mask = LoadingMask::Instance()) mask->Hide();
}

// The SDK's start.

void AdmobMediation::StartRequestAds() {
    // Without settings the SDK is not started, so OnInitialize is not reached and no slot is
    // created.
    AdmobSettings* settings = AdmobSettings::Instance();
    if (!settings) return;
    engine::Log::Info(fmt::format("[Ads.Admob] SDK Initializing useTest={0}", settings->UseTestAd));
    Logs::Log(
        fmt::format("[Ads.Admob] Start Initializing: appID = {0}, useAOA={1}, useNative={2}, useBanner={3}, "
                    "useInterstitial={4}, useRewardVideo={5}",
                    settings->AppID(), settings->UseAOAAd(), settings->UseNativeAd(), settings->UseBannerAd(),
                    settings->UseInterstitialAd(), settings->UseRewardedVideoAd()));

    const auto sdk = platform::gma::MobileAds::Get();
    // The current configuration is read, changed and written back, so fields other than the test
    // devices keep their values.
    platform::gma::RequestConfiguration configuration = sdk->GetRequestConfiguration();
    // This assignment replaces whatever test devices the configuration held; the ones from the
    // settings are then appended. With two devices in the settings the list has three entries.
    configuration.test_device_ids = {kSimulatorDevice};
    if (const auto devices = settings->TestDevices()) {
        for (const std::string& device : *devices)
            configuration.test_device_ids.push_back(device);
    }
    // The configuration and both switches are set before Initialize, so they are in place when the
    // SDK starts and the slots make their first requests.
    sdk->SetRequestConfiguration(configuration);
    sdk->SetiOSAppPauseOnBackground(true);
    sdk->SetRaiseAdEventsOnMainThread(true);

    // The adapter states are only logged: one that is not ready does not stop OnInitialize. This
    // part runs on whatever thread the SDK answers on, so it must not touch the adapter's members;
    // the hop below does that.
    sdk->Initialize([alive = alive_](const platform::gma::AdapterInitializationStatus& status) {
        Logs::Log("[Ads.Admob] SDK Initialized.");
        for (const platform::gma::AdapterStatus& adapter : status.adapters) {
            if (adapter.state == platform::gma::AdapterStatus::State::Ready) {
                Logs::Log("[Ads.Admob] Adapter: " + adapter.name + " initialized.");
            } else {
                Logs::LogError("[Ads.Admob] Adapter: " + adapter.name + " not ready.");
            }
        }
        OnMainThread(alive, [] {
            if (Initialized()) Instance()->OnInitialize();
        });
    });
}

void AdmobMediation::OnInitialize() {
    // Schedules once more, so the slots are built one pass after OnInitialize is called. Capturing
    // this is covered by the alive_ check in OnMainThread.
    OnMainThread(alive_, [this] {
        AdmobSettings* settings = AdmobSettings::Instance();
        if (settings) {
            // The banner must come before the MREC, because InitMRecAd reads the banner's
            // estimated height for its padding. Each Init method returns early if its slot already
            // exists or its format is off, so a second run does not replace a live slot.
            InitAOA(*settings);
            InitInterstitialAd(*settings);
            InitRewardedVideoAd(*settings);
            InitRewardedInterstitialAd(*settings);
            InitBannerAd(*settings);
            InitMRecAd(*settings);
        }
        // The list is moved out before it runs, so a call that appends to callOnAvailable cannot
        // invalidate the loop. Calls run in the order they were made: auto-request set to false
        // and then true ends as true.
        std::vector<std::function<void()>> queued = std::move(callOnAvailable);
        callOnAvailable.clear();
        for (const auto& call : queued)
            call();
        // Set last, so it also means that the queue has been replayed. From here on a request for
        // a format without a slot is dropped instead of queued.
        sdkInitCompleted = true;
    });
}

// Slot creation.

void AdmobMediation::InitAOA(AdmobSettings& settings) {
    if (aoa || !settings.UseAOAAd()) return;
    // The slot is worth creating if the app-open ad may show at launch or on resume. On a first
    // install with AoaOpenEnable on and AoaOpenFirstInstallEnable off, openAllowed is false, so
    // the slot is created only if AoaResumeEnable is on.
    const bool openAllowed =
        settings.AoaOpenEnable() && (!UserData::FirstInstall() || settings.AoaOpenFirstInstallEnable());
    if (!openAllowed && !settings.AoaResumeEnable()) return;
    aoa = std::make_unique<AOAAdmob>(settings.AOAId(), settings.EnableLog);
    aoa->onAdLoaded = [] { Relay().onAOALoaded.Raise(); };
    // App-open, banner and MREC share this load-failure event; subscribers tell them apart by the
    // format argument.
    aoa->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToLoad.Raise(format, error);
    };
    aoa->onAdFailedToShow = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToShow.Raise(format, error);
    };
    aoa->onAdDisplayed = [] { Relay().onAOADisplayed.Raise(Mediation::admob); };
    aoa->onAdPaid = [](const platform::gma::AdValue& value, AdSlotFormat format,
                       const std::string& placement) { Relay().onAdPaid.Raise(value, format, placement); };
}

void AdmobMediation::InitInterstitialAd(AdmobSettings& settings) {
    if (interstitial || !settings.UseInterstitialAd()) return;
    interstitial = std::make_unique<InterstitialAdmob>(settings.InterstitialID(), settings.EnableLog);
    interstitial->onAdLoaded = [] { Relay().onInterLoaded.Raise(); };
    interstitial->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onInterFailedToLoad.Raise(format, error);
    };
    interstitial->onAdFailedToShow = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToShow.Raise(format, error);
    };
    interstitial->onAdDisplayed = [] { Relay().onInterDisplayed.Raise(Mediation::admob); };
    interstitial->onAdClicked = [] { Relay().onInterClicked.Raise(); };
    interstitial->onAdPaid = [](const platform::gma::AdValue& value, AdSlotFormat format,
                                const std::string& placement) {
        Relay().onAdPaid.Raise(value, format, placement);
    };
    // The closed event is driven by the slot's onAdSuccess, not by a callback named for closing.
    interstitial->onAdSuccess = [] { Relay().onInterClosed.Raise(Mediation::admob); };
    // The slot's bool is dropped because the shared event carries only the network and the
    // placement.
    interstitial->onNewRequest = [](bool, const std::string& placement) {
        Relay().onInterNewRequest.Raise(Mediation::admob, placement);
    };
}

void AdmobMediation::InitRewardedVideoAd(AdmobSettings& settings) {
    if (rewardVideo || !settings.UseRewardedVideoAd()) return;
    rewardVideo = std::make_unique<RewardedVideoAdmob>(settings.RewardVideoID(), settings.EnableLog);
    rewardVideo->onAdLoaded = [] { Relay().onRewardVideoLoaded.Raise(); };
    rewardVideo->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onRewardVideoFailedToLoad.Raise(format, error);
    };
    rewardVideo->onAdFailedToShow = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToShow.Raise(format, error);
    };
    rewardVideo->onAdDisplayed = [] { Relay().onRewardVideoDisplayed.Raise(Mediation::admob); };
    rewardVideo->onAdPaid = [](const platform::gma::AdValue& value, AdSlotFormat format,
                               const std::string& placement) {
        Relay().onAdPaid.Raise(value, format, placement);
    };
    rewardVideo->onNewRequest = [](bool, const std::string& placement) {
        Relay().onRewardVideoNewRequest.Raise(Mediation::admob, placement);
    };
}

// Wired like the rewarded video but without a new-request relay, since MediationEvents has no such
// event for this format.
void AdmobMediation::InitRewardedInterstitialAd(AdmobSettings& settings) {
    if (rewardInter || !settings.UseRewardedInterstitialAd()) return;
    rewardInter = std::make_unique<RewardedInterstitialAdmob>(settings.RewardInterId(), settings.EnableLog);
    rewardInter->onAdLoaded = [] { Relay().onRewardInterLoaded.Raise(); };
    rewardInter->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onRewardInterFailedToLoad.Raise(format, error);
    };
    rewardInter->onAdFailedToShow = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToShow.Raise(format, error);
    };
    rewardInter->onAdDisplayed = [] { Relay().onRewardInterDisplayed.Raise(Mediation::admob); };
    rewardInter->onAdPaid = [](const platform::gma::AdValue& value, AdSlotFormat format,
                               const std::string& placement) {
        Relay().onAdPaid.Raise(value, format, placement);
    };
}

void AdmobMediation::InitBannerAd(AdmobSettings& settings) {
    if (banner || !settings.UseBannerAd()) return;
    // Using both formats is only logged; both slots are still created.
    if (settings.UseMRecAd()) Logs::LogError("DO NOT USE BOTH BANNER + MREC At the SAME Mediation.");
    // Starting far in the past makes the first collapsible show ready at once for intervals up to
    // 1000 seconds: at time 0 the elapsed value is 0 - (-1000) = 1000.
    lastCollapsibleShownTime = -1000;
    // The height callback is the one slot callback that captures this, because OnBannerChanged
    // also updates the adapter's own timing.
    banner = std::make_unique<BannerAdmob>(settings.BannerID(), settings.BannerSize,
                                           settings.UseBannerCollapsible(), settings.CollapsibleAutoRefresh,
                                           settings.ShowBannerOnBottom(), settings.EnableLog,
                                           [this](float height) { OnBannerChanged(height); });
    banner->onAdPaid = [](const platform::gma::AdValue& value, AdSlotFormat format,
                          const std::string& placement) { Relay().onAdPaid.Raise(value, format, placement); };
    banner->onAdClicked = [] { Relay().onAdClicked.Raise(); };
    banner->onNewRequest = [](bool, const std::string& placement) {
        Relay().onBannerNewRequest.Raise(Mediation::admob, placement);
    };
    banner->onAdDisplayed = [] { Relay().onBannerDisplayed.Raise(Mediation::admob); };
    banner->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToLoad.Raise(format, error);
    };
}

void AdmobMediation::InitMRecAd(AdmobSettings& settings) {
    if (mrec || !settings.UseMRecAd()) return;
    mrec = std::make_unique<MRecAdmob>(settings.MRecID(), settings.ShowMRecOnBottom, settings.EnableLog);
    mrec->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onAdFailedToLoad.Raise(format, error);
    };
    mrec->onAdDisplayed = [] { Relay().onMRecDisplayed.Raise(Mediation::admob); };
    mrec->onAdPaid = [](const platform::gma::AdValue& value, AdSlotFormat format,
                        const std::string& placement) { Relay().onAdPaid.Raise(value, format, placement); };
    mrec->onAdClicked = [] { Relay().onAdClicked.Raise(); };
    mrec->onNewRequest = [](bool, const std::string& placement) {
        Relay().onMRecNewRequest.Raise(Mediation::admob, placement);
    };
    // For an MREC at the bottom the padding is the banner's estimated height, cut to a whole
    // number, plus 10: an estimate of 50.7 gives 60, and no banner gives 10. Otherwise it is 0.
    const float bannerDp = banner ? banner->BannerHeightEstimateDp() : 0;
    const unsigned padding = settings.ShowMRecOnBottom ? static_cast<unsigned>(bannerDp) + 10 : 0;
    // The padding goes both to the settings and to cacheYPadding, so ShowMRec with only a
    // placement uses it until a caller passes its own.
    settings.SetMrecPaddingY_Dp(padding);
    cacheYPadding = static_cast<float>(padding);
}

// Every height is relayed, but only a positive one restarts the collapsible interval; a report of
// 0 leaves the time alone. The event is raised first, so a subscriber that asks
// CollapsibleIntervalReady still sees the previous time.
void AdmobMediation::OnBannerChanged(float height) {
    Relay().onBannerChanged.Raise(Mediation::admob, height);
    if (height > 0) lastCollapsibleShownTime = engine::Time::time();
}

// The bound is inclusive. With the last height at 100 and an interval of 30, time 125 gives false
// and time 130 gives true. Without settings the interval is 0.
bool AdmobMediation::CollapsibleIntervalReady() const {
    AdmobSettings* settings = AdmobSettings::Instance();
    const float interval = settings ? static_cast<float>(settings->CollapsibleReloadInterval) : 0;
    return engine::Time::time() - lastCollapsibleShownTime >= interval;
}

// Operations.

bool AdmobMediation::HasAOA() const {
    return aoa && aoa->IsAvailable();
}
bool AdmobMediation::HasInterstitial() const {
    return interstitial && interstitial->IsAvailable();
}
bool AdmobMediation::HasRewardVideo() const {
    return rewardVideo && rewardVideo->IsAvailable();
}
bool AdmobMediation::HasRewardInterstitial() const {
    return rewardInter && rewardInter->IsAvailable();
}

// Without a slot nothing is shown and the callback is not run. The same holds for the three Show
// methods below, so check the matching Has query first if the flow depends on a callback.
void AdmobMediation::ShowAOA(const std::string& placement, std::function<void()> callback) {
    if (aoa) aoa->Show(placement, std::move(callback));
}

void AdmobMediation::ShowInterstitial(const std::string& placement, std::function<void()> onAdClosed) {
    if (interstitial) interstitial->Show(placement, std::move(onAdClosed));
}

void AdmobMediation::ShowRewardVideo(const std::string& placement, std::function<void()> onGetRewardSuccess,
                                     std::function<void()> onAdClosed) {
    if (rewardVideo) rewardVideo->Show(placement, std::move(onGetRewardSuccess), std::move(onAdClosed));
}

void AdmobMediation::ShowRewardInterstitial(const std::string& placement,
                                            std::function<void()> onGetRewardSuccess,
                                            std::function<void()> onAdClosed) {
    if (rewardInter) rewardInter->Show(placement, std::move(onGetRewardSuccess), std::move(onAdClosed));
}

// Pattern shared by the request and auto-request methods: act at once if the slot exists, queue
// before the SDK is ready, otherwise do nothing. Calls are not merged, so two early calls lead to
// two requests.
void AdmobMediation::RequestInterstitial() {
    if (interstitial) {
        Logs::Log("[Ads.Admob] RequestInterstitial triggered");
        interstitial->Request();
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this] {
            // The slot is tested again at replay. If the format turned out to be disabled the call
            // is dropped; without the test it would queue itself again, as sdkInitCompleted is
            // still false then.
            if (interstitial) RequestInterstitial();
        });
}

void AdmobMediation::RequestRewardVideo() {
    if (rewardVideo) {
        Logs::Log("[Ads.Admob] RequestRewardVideo triggered");
        rewardVideo->Request();
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this] {
            if (rewardVideo) RequestRewardVideo();
        });
}

void AdmobMediation::SetInterAutoRequest(bool value) {
    if (interstitial) {
        interstitial->SetAutoRequest(value);
        (void)interstitial->IsAvailable();
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this, value] {
            if (interstitial) SetInterAutoRequest(value);
        });
}

void AdmobMediation::SetRewardVideoAutoRequest(bool value) {
    if (rewardVideo) {
        rewardVideo->SetAutoRequest(value);
        (void)rewardVideo->IsAvailable();
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this, value] {
            if (rewardVideo) SetRewardVideoAutoRequest(value);
        });
}

void AdmobMediation::SetRewardInterAutoRequest(bool value) {
    if (rewardInter) {
        rewardInter->SetAutoRequest(value);
        (void)rewardInter->IsAvailable();
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this, value] {
            if (rewardInter) SetRewardInterAutoRequest(value);
        });
}

// Unlike the three full-screen setters above, this one and the MREC setter do not query
// IsAvailable after the change.
void AdmobMediation::SetBannerAutoRequest(bool value) {
    if (banner) {
        banner->SetAutoRequest(value);
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this, value] {
            if (banner) SetBannerAutoRequest(value);
        });
}

void AdmobMediation::SetMRecAutoRequest(bool value) {
    if (mrec) {
        mrec->SetAutoRequest(value);
        return;
    }
    if (!sdkInitCompleted)
        callOnAvailable.push_back([this, value] {
            if (mrec) SetMRecAutoRequest(value);
        });
}

void AdmobMediation::ShowBanner(const std::string& placement) {
    if (banner) {
        AdmobSettings* settings = AdmobSettings::Instance();
        // Recomputed on each show, so a new UUID is used only once the interval has passed since
        // the banner last had a positive height.
        if (settings && settings->UseBannerCollapsible()) banner->useNewUUID = CollapsibleIntervalReady();
        banner->Show(placement);
        return;
    }
    AdmobSettings* settings = AdmobSettings::Instance();
    // Also checks UseBannerAd, so shows for a disabled banner are not queued. The interval is
    // judged when the queued call runs, not when it was made.
    if (!sdkInitCompleted && settings && settings->UseBannerAd()) {
        callOnAvailable.push_back([this, placement] {
            if (banner) ShowBanner(placement);
        });
    }
}

// With loadCollapsible false, useNewUUID is left untouched and the banner is simply shown. The
// queued copy keeps the flag, so the replay takes the same branch.
void AdmobMediation::ShowBanner(const std::string& placement, bool loadCollapsible) {
    if (banner) {
        AdmobSettings* settings = AdmobSettings::Instance();
        if (loadCollapsible && settings && settings->UseBannerCollapsible()) {
            banner->useNewUUID = CollapsibleIntervalReady();
        }
        banner->Show(placement);
        return;
    }
    AdmobSettings* settings = AdmobSettings::Instance();
    if (!sdkInitCompleted && settings && settings->UseBannerAd()) {
        callOnAvailable.push_back([this, placement, loadCollapsible] {
            if (banner) ShowBanner(placement, loadCollapsible);
        });
    }
}

void AdmobMediation::HideBanner() {
    if (banner) banner->Hide();
}
void AdmobMediation::DestroyBanner() {
    if (banner) banner->Destroy();
}
float AdmobMediation::BannerHeight() const {
    return banner ? banner->BannerHeight() : 0;
}
float AdmobMediation::BannerHeightEstimate() const {
    return banner ? banner->BannerHeightEstimate() : 0;
}
float AdmobMediation::BannerHeightEstimateDp() const {
    return banner ? banner->BannerHeightEstimateDp() : 0;
}
void AdmobMediation::SetCollapsibleBannerAutoRefresh(bool value) {
    if (banner) banner->SetCollapAutoRefresh(value);
}

// Padding and size are remembered even when there is no slot yet. If InitMRecAd creates the slot
// later it overwrites the padding, while the size stays.
void AdmobMediation::ShowMRec(const std::string& placement, float yPadding, MRecPixelSize size) {
    cacheYPadding = yPadding;
    cacheSize = size;
    if (mrec) mrec->Show(placement, yPadding, size);
}

void AdmobMediation::ShowMRec(const std::string& placement) {
    ShowMRec(placement, cacheYPadding, cacheSize);
}

void AdmobMediation::HideMRec() {
    if (mrec) mrec->Hide();
}
void AdmobMediation::DestroyMRec() {
    if (mrec) mrec->Destroy();
}
engine::Vector2 AdmobMediation::MRecSize() const {
    return mrec ? mrec->Size() : engine::Vector2{};
}
engine::Vector2 AdmobMediation::MRecSizeEstimate() const {
    return mrec ? mrec->SizeEstimate() : engine::Vector2{};
}

void AdmobMediation::HideInterstitial() {
    if (interstitial) interstitial->Hide();
}
void AdmobMediation::HideRewardVideo() {
    if (rewardVideo) rewardVideo->Hide();
}
void AdmobMediation::HideRewardInterstitial() {
    if (rewardInter) rewardInter->Hide();
}
void AdmobMediation::DestroyInterstitial() {
    if (interstitial) interstitial->Destroy();
}
void AdmobMediation::DestroyRewardVideo() {
    if (rewardVideo) rewardVideo->Destroy();
}
void AdmobMediation::DestroyRewardInterstitial() {
    if (rewardInter) rewardInter->Destroy();
}
void AdmobMediation::DestroyAOA() {
    if (aoa) aoa->Destroy();
}

// Reaches only the slots that exist now; a slot created later takes EnableLog from the settings.
void AdmobMediation::SetLogEnable(bool logEnable) {
    if (banner) banner->SetLogEnable(logEnable);
    if (mrec) mrec->SetLogEnable(logEnable);
    if (interstitial) interstitial->SetLogEnable(logEnable);
    if (rewardInter) rewardInter->SetLogEnable(logEnable);
    if (rewardVideo) rewardVideo->SetLogEnable(logEnable);
    if (aoa) aoa->SetLogEnable(logEnable);
}

}  // namespace vyn::api::ads
