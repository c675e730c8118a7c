#pragma once
// The Google Mobile Ads SDK of a desktop or test run, in test mode: it starts after initSeconds
// with the adapters' statuses, answers loads after loadSeconds with a test ad, no fill or a
// network error by its seeded rates, shows full-screen ads as a "Test Ad" card over the game and
// banner views as boxes, pays revenue per impression, grants rewards once the countdown has run
// out, and delivers every callback from its own thread with the faults of AdSimCore. What the SDK
// would send is written to sim/gma.jsonl; settings come from sim/gma.json.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/gma/MobileAds.h"
#include "platform/ads/sim/AdSimCore.h"

namespace platform::sim {

struct MobileAdsSimSettings {
    AdSimSettings ads;
    bool mediationAdapterReady = true;  // the AppLovin mediation adapter starts
    std::string rewardType = "coins";
    int rewardAmount = 1;

    // From sim/gma.json: the keys of AdSimSettings and {"mediationAdapterReady": true,
    // "rewardType": "coins", "rewardAmount": 1}.
    static MobileAdsSimSettings Load();
};

class MobileAdsSim final : public gma::MobileAds {
public:
    static constexpr std::string_view kName = "gma";
    // The mediation adapter the simulated SDK lists besides its own.
    static constexpr std::string_view kMediationAdapter =
        "com.google.ads.mediation.applovin.AppLovinMediationAdapter";

    explicit MobileAdsSim(const MobileAdsSimSettings& settings);
    // Drops the callbacks not yet delivered and takes its test ads off the screen; ads still held
    // afterwards cannot be shown and banner views stay empty.
    ~MobileAdsSim() override;
    MobileAdsSim(const MobileAdsSim&) = delete;  // deleted on purpose: owns a thread
    MobileAdsSim& operator=(const MobileAdsSim&) = delete;

    // Makes a simulator with `settings`, installs it as the Mobile Ads SDK and returns it.
    static std::shared_ptr<MobileAdsSim> Install(const MobileAdsSimSettings& settings);

    void Initialize(std::function<void(const gma::AdapterInitializationStatus&)> completion) override;
    void SetRequestConfiguration(const gma::RequestConfiguration& configuration) override;
    gma::RequestConfiguration GetRequestConfiguration() const override;
    void SetiOSAppPauseOnBackground(bool pause) override;
    // Ignored: events come from the simulator's thread, so that the caller's hand-off is used.
    void SetRaiseAdEventsOnMainThread(bool raise) override;

    void LoadAppOpenAd(const std::string& adUnitId, const gma::AdRequest& request,
                       gma::LoadCallback<gma::AppOpenAd> completion) override;
    void LoadInterstitialAd(const std::string& adUnitId, const gma::AdRequest& request,
                            gma::LoadCallback<gma::InterstitialAd> completion) override;
    void LoadRewardedAd(const std::string& adUnitId, const gma::AdRequest& request,
                        gma::LoadCallback<gma::RewardedAd> completion) override;
    void LoadRewardedInterstitialAd(const std::string& adUnitId, const gma::AdRequest& request,
                                    gma::LoadCallback<gma::RewardedInterstitialAd> completion) override;

    // Sizes and positions in dp become pixels with engine::Screen's dpi / 160, read here.
    std::shared_ptr<gma::AdView> CreateAdView(const std::string& adUnitId, const gma::AdSize& size,
                                              gma::AdPosition position) override;
    std::shared_ptr<gma::AdView> CreateAdView(const std::string& adUnitId, const gma::AdSize& size, int x,
                                              int y) override;

    // The application went to the background or came back (callbacks are held meanwhile, and a
    // full-screen ad does not show).
    void SetAppPaused(bool paused);
    // Manual mode: moves the clock on by `step`; the callbacks due by then have run.
    void Advance(AdSimCore::Duration step = AdSimCore::Duration::zero());
    MobileAdsSimSettings settings() const;
    void SetSettings(const MobileAdsSimSettings& settings);
    void ForceNextFault(AdFault fault);
    // The buttons of the full-screen ad on screen; false when none is up.
    bool PressCardClose();
    // Whether a full-screen ad's card is on screen.
    bool CardUp() const;
    bool PressCardClick();
    // The click target of a banner view of this simulator; false when it is not on screen.
    bool PressAdViewClick(const gma::AdView& view);

    // The simulator's state and thread, shared weakly with its ads and banner views: they do
    // nothing once the simulator is gone.
    struct Sdk;

private:
    std::shared_ptr<Sdk> sdk_;
};

}  // namespace platform::sim
