/*
 * Gives the program one access point to the ads SDK, with a default that behaves like a device
 * without it. Get and Install share Slot, which pairs the interface with NoMobileAds. The four
 * full-screen loads of that default all end in Fail, while CreateAdView hands out views that
 * accept calls and do nothing, so game code can run unchanged.
 */
#include "platform/ads/gma/MobileAds.h"

#include "platform/common/Installed.h"

namespace platform::gma {
namespace {

// The code is the one a load gets before the SDK has started, so callers handle both cases alike.
// The response identifier is empty because no request was sent.
LoadAdError NoSdk() {
    return LoadAdError(AdErrorCode::Uninitialized, kErrorDomain, "The Mobile Ads SDK is not available.", "");
}

// A banner view of a device without the SDK: it never loads and never shows.
class NoAdView final : public AdView {
public:
    explicit NoAdView(AdSize size) : size_(size) {}
    void SetAdListener(std::shared_ptr<AdListener>) override {}
    void SetPaidEventListener(std::shared_ptr<PaidEventListener>) override {}
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
    AdSize ad_size() const override { return size_; }
    float GetHeightInPixels() const override { return 0; }
    float GetWidthInPixels() const override { return 0; }

private:
    AdSize size_;
};

class NoMobileAds final : public MobileAds {
public:
    // The completion is dropped, not called with an empty status: code that waits for it before
    // loading ads stays idle.
    void Initialize(std::function<void(const AdapterInitializationStatus&)>) override {}
    void SetRequestConfiguration(const RequestConfiguration& configuration) override {
        configuration_ = configuration;
    }
    // Answers what was last set, although no load here uses it.
    RequestConfiguration GetRequestConfiguration() const override { return configuration_; }
    void SetiOSAppPauseOnBackground(bool) override {}
    void SetRaiseAdEventsOnMainThread(bool) override {}
    void LoadAppOpenAd(const std::string&, const AdRequest&, LoadCallback<AppOpenAd> completion) override {
        Fail(completion);
    }
    void LoadInterstitialAd(const std::string&, const AdRequest&,
                            LoadCallback<InterstitialAd> completion) override {
        Fail(completion);
    }
    void LoadRewardedAd(const std::string&, const AdRequest&, LoadCallback<RewardedAd> completion) override {
        Fail(completion);
    }
    void LoadRewardedInterstitialAd(const std::string&, const AdRequest&,
                                    LoadCallback<RewardedInterstitialAd> completion) override {
        Fail(completion);
    }
    std::shared_ptr<AdView> CreateAdView(const std::string&, const AdSize& size, AdPosition) override {
        // A real object rather than null, so callers may use the view without a check; it keeps
        // the requested size but measures 0 by 0 pixels.
        return std::make_shared<NoAdView>(size);
    }
    std::shared_ptr<AdView> CreateAdView(const std::string&, const AdSize& size, int, int) override {
        return std::make_shared<NoAdView>(size);
    }

private:
    template <class Ad>
    static void Fail(const LoadCallback<Ad>& completion) {
        // Answers with a null ad and the error before the load call returns, on the caller's
        // thread. A caller that retries directly from its completion would therefore recurse.
        if (completion) completion(nullptr, NoSdk());
    }

    RequestConfiguration configuration_;
};

using Slot = Installed<MobileAds, NoMobileAds>;

}  // namespace

std::shared_ptr<MobileAds> MobileAds::Get() {
    return Slot::Get();
}

void MobileAds::Install(std::shared_ptr<MobileAds> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::gma
