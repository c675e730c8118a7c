#pragma once
// What the AdMob full-screen slots share (app-open, interstitial, rewarded, rewarded
// interstitial): the loaded ad object and its listeners, the show under way and the reward.
// A show runs from the SDK show until the ad's close or show failure; the ad on screen is kept
// until then even when a new load replaces the held one. Per show, the opened report counts once
// and the close callback runs once; reports of an object that is neither held nor on screen, and
// reports of a show that already ended (a reward too: the SDK reports it before the close), are
// ignored. An ad whose show failed is let go (the next load replaces it), so that a repeated
// report of the failure cannot end a later show of the same ad. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/slots/AdmodSlotBase.h"

namespace vyn::api::ads {

class AdmobFullScreenSlot : public AdmodSlotBase {
public:
    ~AdmobFullScreenSlot() override;

    // An ad object is held and the SDK says it can be shown.
    bool IsLoaded() const override;
    // Full-screen ads have nothing to hide.
    void Hide() override {}

protected:
    // `reportsClicks`: the ad's clicks reach OnAdClicked (not for app-open ads).
    AdmobFullScreenSlot(AdSlotFormat format, std::string adSlotId, bool enableLog, bool reportsClicks);

    // The answer of a load issued now: it becomes the awaited load.
    template <class Ad>
    platform::gma::LoadCallback<Ad> LoadAnswer() {
        const std::uint64_t load = BeginLoad();
        return [life = LifeHandle(), this, load](std::shared_ptr<Ad> ad,
                                                 std::optional<platform::gma::LoadAdError> error) {
            HandOver(life, [this, load, ad = std::shared_ptr<platform::gma::FullScreenAd>(std::move(ad)),
                            error = std::move(error)] { OnLoadAnswer(load, ad, error); });
        };
    }

    // Drops the held ad before a new load, freeing it with `destroy`; an ad on screen stays.
    void ReleaseAd(bool destroy);
    // Destroys the held ad. When it was on screen its show ends: the close callback runs at the
    // scheduler's next pass (the destroyed ad reports nothing any more).
    void DestroyAd();

    bool InShow() const { return show_.has_value(); }
    // Starts the show of the held ad with its close callback; the caller then shows the returned ad.
    template <class Ad>
    Ad& StartShow(std::function<void()> close) {
        onAdClose = std::move(close);
        show_ = Shown{ad_, adId_, false};
        return static_cast<Ad&>(*ad_);
    }
    // The rewarded show: onRewardSuccess once when the reward is earned, onAdClosed when the show
    // ends, or at once when nothing can be shown.
    template <class Ad>
    void ShowRewarded(const std::string& placement, std::function<void()> onRewardSuccess,
                      std::function<void()> onAdClosed) {
        SetPlacement(placement);
        const bool available = IsAvailable();
        if (!available || InShow()) {
            Log("Show failed: ad not ready. Invoke onClosed callback.");
            if (!InShow()) {
                onRewardSuccess_ = nullptr;
                onAdClose = nullptr;
            }
            if (onAdClosed) onAdClosed();
            return;
        }
        onRewardSuccess_ = std::move(onRewardSuccess);
        rewardAdId_ = adId_;
        Ad& ad = StartShow<Ad>(std::move(onAdClosed));
        Log("Show start...");
        ad.Show(RewardListener());
    }

private:
    class Events;
    class Reward;
    struct Shown {
        std::shared_ptr<platform::gma::FullScreenAd> ad;
        std::uint64_t id = 0;
        bool displayed = false;
    };

    std::shared_ptr<platform::gma::UserEarnedRewardListener> RewardListener();
    void OnLoadAnswer(std::uint64_t load, std::shared_ptr<platform::gma::FullScreenAd> ad,
                      const std::optional<platform::gma::LoadAdError>& error);
    void Hold(std::shared_ptr<platform::gma::FullScreenAd> ad);
    bool OnScreen(std::uint64_t adId) const { return show_ && show_->id == adId; }
    void EndShow();

    // The reports of the ad numbered `adId`, on the main thread.
    void OnShowed(std::uint64_t adId);
    void OnDismissed(std::uint64_t adId);
    void OnFailedToShow(std::uint64_t adId, const platform::gma::AdError& error);
    void OnClicked(std::uint64_t adId);
    void OnPaid(std::uint64_t adId, const platform::gma::AdValue& value);
    void OnEarned(std::uint64_t adId);

    const bool reportsClicks_;
    std::shared_ptr<platform::gma::FullScreenAd> ad_;  // the loaded ad
    std::uint64_t adId_ = 0;                           // its number; 0 without one
    std::uint64_t lastAdId_ = 0;
    std::optional<Shown> show_;   // the show under way
    std::uint64_t paidAdId_ = 0;  // the last ad whose revenue was reported (once per ad)
    std::function<void()> onRewardSuccess_;
    std::uint64_t rewardAdId_ = 0;  // the ad whose reward onRewardSuccess_ waits for
};

}  // namespace vyn::api::ads
