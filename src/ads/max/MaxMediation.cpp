/*
 * Takes the MAX SDK from start-up to working slots in a chain of steps: OnAwake subscribes to the
 * initialised event and starts the SDK, the event schedules OnSdkInitialized, and that schedules
 * InitSlots, which builds the slots and replays the waiting calls. A null slot pointer means that
 * the format is off or not built yet, so the slot operations test it first. Results flow the other
 * way: slot callbacks capture nothing and raise the static Events(). Scheduled tasks hold a weak
 * reference to alive_ and drop out once the adapter is gone.
 */
#include "ads/max/MaxMediation.h"

#include <fmt/format.h>

#include "ads/settings/AdmobSettings.h"
#include "ads/settings/MaxSettings.h"
#include "ads/slots/AOAMax.h"
#include "ads/slots/BannerMax.h"
#include "ads/slots/InterstitialMax.h"
#include "ads/slots/MRecMax.h"
#include "ads/slots/RewardedVideoMax.h"
#include "core/Excutor.h"
#include "core/Logs.h"
#include "core/data/UserData.h"
#include "engine/core/Log.h"

namespace vyn::api::ads {

namespace {
using platform::max::AdInfo;

MediationEvents<AdInfo>& Relay() {
    return MaxMediation::Events();
}

void RelayFailedToLoad(AdSlotFormat format, const std::string& error) {
    Relay().onAdFailedToLoad.Raise(format, error);
}
void RelayFailedToShow(AdSlotFormat format, const std::string& error) {
    Relay().onAdFailedToShow.Raise(format, error);
}
void RelayPaid(const AdInfo& info, AdSlotFormat format, const std::string& placement) {
    Relay().onAdPaid.Raise(info, format, placement);
}
// After a close the next load stays on MAX (the ad manager reads admob as "not a failure");
// after a failed load or show it goes to AdMob.
Mediation NextAfter(bool closeAd) {
    return closeAd ? Mediation::admob : Mediation::appLovin;
}
}  // namespace

MediationEvents<AdInfo>& MaxMediation::Events() {
    // Built on the first call and shared by every adapter, so subscriptions made before one exists
    // refer to the same object.
    static MediationEvents<AdInfo> events;
    return events;
}

MaxMediation::MaxMediation() = default;

MaxMediation::~MaxMediation() {
    if (sdk_ && initializedToken_ != 0)
        sdk_->Callbacks().OnSdkInitializedEvent.Unsubscribe(initializedToken_);
}

void MaxMediation::OnAwake() {
    AdmobSettings* admob = AdmobSettings::Instance();
    MaxSettings* settings = MaxSettings::Instance();
    // The log switch comes from the AdMob asset, not from the MAX one, and counts as off when that
    // asset is missing.
    const bool enableLog = admob && admob->EnableLog;
    sdk_ = platform::max::MaxSdk::Get();
    platform::max::MaxSdk* const sdk = sdk_.get();
    engine::Log::Info(
        fmt::format("[Ads.Max] SDK Initializing version={0} log={1}", sdk->Version(), enableLog));
    if (settings) {
        // The asset outlives the adapter: the hook finds the adapter again each time.
        settings->onBannerAdaptiveChanged = [] {
            if (Initialized()) Instance()->SetBannerAdaptive();
        };
        Logs::Log("[Ads.Max] Start Initializing: appID = " + settings->AppID() +
                  ", aoa=" + settings->AOAId() + ", banner=" + settings->BannerID() +
                  ", inter=" + settings->InterstitialID() + ", rw=" + settings->RewardID());
    }
    // Subscribed before InitializeSdk, so that an event raised during that call is not missed. The
    // handler captures a weak reference rather than this, and hands the work to Excutor instead of
    // touching the adapter on the thread the SDK answers from.
    initializedToken_ = sdk->Callbacks().OnSdkInitializedEvent.Subscribe(
        [weak = std::weak_ptr<bool>(alive_)](const platform::max::SdkConfiguration&) {
            Excutor::Schedule(
                [weak] {
                    // An expired reference means that this adapter is gone. Initialized() alone
                    // would not do, because a newer adapter could then act on an event meant for
                    // the old one.
                    if (!weak.expired() && Initialized()) Instance()->OnSdkInitialized();
                },
                0, false);
        });
    // Test devices, log level and key are handed over before InitializeSdk, so the SDK has them
    // when it starts.
    if (const auto devices = MaxSettings::TestDevices()) sdk->SetTestDeviceAdvertisingIdentifiers(*devices);
    sdk->SetVerboseLogging(enableLog);
    if (settings) sdk->SetSdkKey(settings->AppID());
    sdk->InitializeSdk();
}

void MaxMediation::OnSdkInitialized() {
    Logs::Log("[Ads.Max] MAX SDK Initialized");
    Excutor::Schedule(
        [weak = std::weak_ptr<bool>(alive_)] {
            if (!weak.expired() && Initialized()) Instance()->InitSlots();
        },
        0, false);
}

void MaxMediation::InitSlots() {
    MaxSettings* settings = MaxSettings::Instance();
    AdmobSettings* admob = AdmobSettings::Instance();
    // The app-open rules and the log switch live in the AdMob asset, so both assets are needed. If
    // either is missing no slot is made here, but the queue below still runs.
    if (settings && admob) {
        const bool enableLog = admob->EnableLog;
        InitAppOpenAd(*settings, *admob);
        InitInterstitialAd(*settings, enableLog);
        InitRewardedVideoAd(*settings, enableLog);
        // The banner must be created before the MREC, whose padding is derived from the banner's
        // estimated height.
        InitBannerAd(*settings, enableLog);
        InitMRecAd(*settings, enableLog);
    }
    // Moved into a local first, so that a replayed call which queues another one cannot invalidate
    // the iterators of the loop.
    std::vector<std::function<void()>> queued = std::move(callOnAvailable);
    callOnAvailable.clear();
    for (const auto& call : queued)
        call();
    // From here on QueueUntilAvailable refuses calls, so a call for a format without a slot is
    // dropped instead of waiting.
    sdkInitCompleted = true;
}

bool MaxMediation::QueueUntilAvailable(std::function<void()> call) {
    if (sdkInitCompleted) return false;
    callOnAvailable.push_back(std::move(call));
    return true;
}

// Slot creation.

void MaxMediation::InitAppOpenAd(MaxSettings& settings, AdmobSettings& admob) {
    // The test for an existing slot, repeated in the other Init methods, keeps the slot and its
    // state if InitSlots runs more than once.
    if (aoa || !settings.UseAOAAd()) return;
    // AoaOpenEnable() and AoaResumeEnable() are true only while the AdMob asset has app-open in
    // use, so this slot needs the format enabled in both assets. Example: in the first run with
    // aoaOpenFirstInstallEnable false, openAllowed is false and the slot is made only if
    // AoaResumeEnable() is true.
    const bool openAllowed =
        admob.AoaOpenEnable() && (!UserData::FirstInstall() || admob.AoaOpenFirstInstallEnable());
    if (!openAllowed && !admob.AoaResumeEnable()) return;
    aoa = std::make_unique<AOAMax>(settings.AOAId(), admob.EnableLog);
    aoa->onAdLoaded = [] { Relay().onAOALoaded.Raise(); };
    aoa->onAdFailedToLoad = RelayFailedToLoad;
    aoa->onAdFailedToShow = RelayFailedToShow;
    aoa->onAdDisplayed = [] { Relay().onAOADisplayed.Raise(Mediation::appLovin); };
    aoa->onAdPaid = RelayPaid;
}

void MaxMediation::InitInterstitialAd(MaxSettings& settings, bool enableLog) {
    if (interstitial || !settings.UseInterstitialAd()) return;
    interstitial = std::make_unique<InterstitialMax>(settings.InterstitialID(), enableLog);
    interstitial->onAdLoaded = [] { Relay().onInterLoaded.Raise(); };
    // Interstitial and rewarded load failures have events of their own, so a listener to
    // onAdFailedToLoad hears only about app-open, banner and MREC.
    interstitial->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onInterFailedToLoad.Raise(format, error);
    };
    interstitial->onAdFailedToShow = RelayFailedToShow;
    interstitial->onAdDisplayed = [] { Relay().onInterDisplayed.Raise(Mediation::appLovin); };
    interstitial->onAdClicked = [] { Relay().onInterClicked.Raise(); };
    interstitial->onAdPaid = RelayPaid;
    interstitial->onAdSuccess = [] { Relay().onInterClosed.Raise(Mediation::appLovin); };
    interstitial->onNewRequest = [](bool closeAd, const std::string& placement) {
        Relay().onInterNewRequest.Raise(NextAfter(closeAd), placement);
    };
}

void MaxMediation::InitRewardedVideoAd(MaxSettings& settings, bool enableLog) {
    if (rewardVideo || !settings.UseRewardedVideoAd()) return;
    rewardVideo = std::make_unique<RewardedVideoMax>(settings.RewardID(), enableLog);
    rewardVideo->onAdLoaded = [] { Relay().onRewardVideoLoaded.Raise(); };
    rewardVideo->onAdFailedToLoad = [](AdSlotFormat format, const std::string& error) {
        Relay().onRewardVideoFailedToLoad.Raise(format, error);
    };
    rewardVideo->onAdFailedToShow = RelayFailedToShow;
    rewardVideo->onAdDisplayed = [] { Relay().onRewardVideoDisplayed.Raise(Mediation::appLovin); };
    rewardVideo->onAdPaid = RelayPaid;
    rewardVideo->onNewRequest = [](bool closeAd, const std::string& placement) {
        Relay().onRewardVideoNewRequest.Raise(NextAfter(closeAd), placement);
    };
}

void MaxMediation::InitBannerAd(MaxSettings& settings, bool enableLog) {
    if (banner || !settings.UseBannerAd()) return;
    banner = std::make_unique<BannerMax>(
        settings.BannerID(), settings.UseBannerAdaptive(), settings.ShowBannerOnBottom(), enableLog,
        [](float height) { Relay().onBannerChanged.Raise(Mediation::appLovin, height); });
    banner->onAdFailedToLoad = RelayFailedToLoad;
    banner->onAdPaid = RelayPaid;
    banner->onAdDisplayed = [] { Relay().onBannerDisplayed.Raise(Mediation::appLovin); };
    banner->onAdClicked = [] { Relay().onAdClicked.Raise(); };
    // The close flag is ignored and the event names appLovin in both cases, so NextAfter plays no
    // part for banners. The MREC does the same.
    banner->onNewRequest = [](bool, const std::string& placement) {
        Relay().onBannerNewRequest.Raise(Mediation::appLovin, placement);
    };
}

void MaxMediation::InitMRecAd(MaxSettings& settings, bool enableLog) {
    if (mrec || !settings.UseMRecAd()) return;
    // The configured padding acts as a switch here: any non-zero value asks for a distance
    // computed from the banner, and the configured number itself is replaced.
    if (settings.ShowMRecOnBottom && settings.MrecPaddingY_Dp() != 0) {
        const float bannerDp = banner ? banner->BannerHeightEstimateDp() : 0;
        // The cast drops the fraction before 10 is added: a banner estimate of 50.7 dp gives 50 +
        // 10 = 60, and without a banner the padding is 10. The result is stored in the settings,
        // so later readers see it and not the authored value.
        const unsigned padding = static_cast<unsigned>(bannerDp) + 10;
        settings.SetMrecPaddingY_Dp(padding);
        mrec = std::make_unique<MRecMax>(settings.MRecID(), static_cast<float>(padding), true, enableLog);
    } else {
        mrec = std::make_unique<MRecMax>(settings.MRecID(), settings.ShowMRecOnBottom, enableLog);
    }
    mrec->onAdFailedToLoad = RelayFailedToLoad;
    mrec->onAdPaid = RelayPaid;
    mrec->onAdDisplayed = [] { Relay().onMRecDisplayed.Raise(Mediation::appLovin); };
    mrec->onAdClicked = [] { Relay().onAdClicked.Raise(); };
    mrec->onNewRequest = [](bool, const std::string& placement) {
        Relay().onMRecNewRequest.Raise(Mediation::appLovin, placement);
    };
}

// Operations.

bool MaxMediation::HasAOA() const {
    return aoa && aoa->IsAvailable();
}
bool MaxMediation::HasInterstitial() const {
    return interstitial && interstitial->IsAvailable();
}
bool MaxMediation::HasRewardVideo() const {
    return rewardVideo && rewardVideo->IsAvailable();
}

void MaxMediation::ShowAOA(const std::string& placement, std::function<void()> callback) {
    // Full-screen shows are not queued: without a slot nothing happens and the callbacks are
    // dropped uncalled, so a caller that waits for one has to check availability first.
    if (aoa) aoa->Show(placement, std::move(callback));
}
void MaxMediation::ShowInterstitial(const std::string& placement, std::function<void()> onAdClosed) {
    if (interstitial) interstitial->Show(placement, std::move(onAdClosed));
}
void MaxMediation::ShowRewardVideo(const std::string& placement, std::function<void()> onGetRewardSuccess,
                                   std::function<void()> onAdClosed) {
    if (rewardVideo) rewardVideo->Show(placement, std::move(onGetRewardSuccess), std::move(onAdClosed));
}
void MaxMediation::DestroyAOA() {
    if (aoa) aoa->Destroy();
}

void MaxMediation::RequestInterstitial() {
    if (interstitial) {
        Logs::Log("[Ads.Max] RequestInterstitial triggered");
        interstitial->Request();
        return;
    }
    // The lambda tests the slot before calling back. Without that test a format that is off would
    // queue itself again, since sdkInitCompleted is still false during the replay. The queue is a
    // member, so a waiting call does not outlive the captured this.
    QueueUntilAvailable([this] {
        if (interstitial) RequestInterstitial();
    });
}

void MaxMediation::RequestRewardVideo() {
    if (rewardVideo) {
        Logs::Log("[Ads.Max] RequestRewardVideo triggered");
        rewardVideo->Request();
        return;
    }
    QueueUntilAvailable([this] {
        if (rewardVideo) RequestRewardVideo();
    });
}

void MaxMediation::SetInterAutoRequest(bool value) {
    if (interstitial) {
        interstitial->SetAutoRequest(value);
        (void)interstitial->IsAvailable();
        return;
    }
    // The value is captured by copy and the replay keeps the order, so after true and then false
    // before start-up the slot ends with auto-request false.
    QueueUntilAvailable([this, value] {
        if (interstitial) SetInterAutoRequest(value);
    });
}

void MaxMediation::SetRewardVideoAutoRequest(bool value) {
    if (rewardVideo) {
        rewardVideo->SetAutoRequest(value);
        (void)rewardVideo->IsAvailable();
        return;
    }
    QueueUntilAvailable([this, value] {
        if (rewardVideo) SetRewardVideoAutoRequest(value);
    });
}

void MaxMediation::SetBannerAutoRequest(bool value) {
    if (banner) {
        banner->SetAutoRequest(value);
        return;
    }
    QueueUntilAvailable([this, value] {
        if (banner) SetBannerAutoRequest(value);
    });
}

void MaxMediation::SetMRecAutoRequest(bool value) {
    if (mrec) {
        mrec->SetAutoRequest(value);
        return;
    }
    QueueUntilAvailable([this, value] {
        if (mrec) SetMRecAutoRequest(value);
    });
}

void MaxMediation::ShowBanner(const std::string& placement) {
    if (banner) {
        banner->Show(placement);
        return;
    }
    MaxSettings* settings = MaxSettings::Instance();
    // Only a format in use is queued, and the placement is captured by copy because the caller's
    // string may be gone by the time of the replay.
    if (settings && settings->UseBannerAd()) {
        QueueUntilAvailable([this, placement] {
            if (banner) ShowBanner(placement);
        });
    }
}

void MaxMediation::HideBanner() {
    if (banner) banner->Hide();
}
void MaxMediation::DestroyBanner() {
    if (banner) banner->Destroy();
}
float MaxMediation::BannerHeight() const {
    return banner ? banner->BannerHeight() : 0;
}
float MaxMediation::BannerHeightEstimate() const {
    return banner ? banner->BannerHeightEstimate() : 0;
}
float MaxMediation::BannerHeightEstimateDp() const {
    return banner ? banner->BannerHeightEstimateDp() : 0;
}

void MaxMediation::SetBannerAdaptive() {
    MaxSettings* settings = MaxSettings::Instance();
    // Nothing is lost if the switch changes before the banner exists: InitBannerAd reads
    // UseBannerAdaptive() when it creates the slot.
    if (banner && settings) banner->SetAdaptive(settings->UseBannerAdaptive());
}

void MaxMediation::ShowMRec(const std::string& placement, float yPadding) {
    if (mrec) {
        // A zero or negative padding leaves the slot's position as it is. SetMRecPosition, in
        // contrast, passes its value on unfiltered.
        if (yPadding > 0) mrec->SetPaddingY(yPadding, true);
        mrec->Show(placement);
        return;
    }
    MaxSettings* settings = MaxSettings::Instance();
    if (settings && settings->UseMRecAd()) {
        QueueUntilAvailable([this, placement, yPadding] {
            if (mrec) ShowMRec(placement, yPadding);
        });
    }
}

void MaxMediation::ShowMRec(const std::string& placement) {
    if (mrec) {
        mrec->Show(placement);
        return;
    }
    MaxSettings* settings = MaxSettings::Instance();
    if (settings && settings->UseMRecAd()) {
        QueueUntilAvailable([this, placement] {
            if (mrec) ShowMRec(placement);
        });
    }
}

void MaxMediation::SetMRecPosition(float yPadding, bool destroyCurrent) {
    (void)destroyCurrent;  // the position applies to the next MREC; the current one stays
    if (mrec) mrec->SetPaddingY(yPadding, false);
}

void MaxMediation::HideMRec() {
    if (mrec) mrec->Hide();
}
void MaxMediation::DestroyMRec() {
    if (mrec) mrec->Destroy();
}
engine::Vector2 MaxMediation::MRecSize() const {
    return mrec ? mrec->Size() : engine::Vector2{};
}
engine::Vector2 MaxMediation::MRecSizeEstimate() const {
    return mrec ? mrec->SizeEstimate() : engine::Vector2{};
}

void MaxMediation::SetLogEnable(bool logEnable) {
    // Reaches only the slots that exist now. Slots made later take EnableLog from the AdMob
    // settings, and the SDK's verbose logging set in OnAwake is not changed.
    if (aoa) aoa->SetLogEnable(logEnable);
    if (mrec) mrec->SetLogEnable(logEnable);
    if (banner) banner->SetLogEnable(logEnable);
    if (interstitial) interstitial->SetLogEnable(logEnable);
    if (rewardVideo) rewardVideo->SetLogEnable(logEnable);
}

void MaxMediation::ShowDebugger() {
    // The flag also covers sdk_: InitSlots is reached only through the subscription made in
    // OnAwake, after sdk_ was set.
    if (!sdkInitCompleted) return;
    sdk_->ShowMediationDebugger();
}

}  // namespace vyn::api::ads
