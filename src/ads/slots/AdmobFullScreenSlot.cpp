/*
 * Keeps one loaded ad and one show under way, and decides which SDK reports still count. A load's
 * answer reaches OnLoadAnswer, and Hold stores its ad under a fresh number. The ad's listener
 * posts each report with that number to the main thread, where the handlers compare it with the
 * show and, for revenue, with the held ad. The held ad and the shown ad are separate references
 * that can differ after a newer load, so they are compared before an ad is dropped or destroyed.
 */
#include "ads/slots/AdmobFullScreenSlot.h"

#include <utility>

namespace vyn::api::ads {

namespace gma = platform::gma;

// The listener of one loaded ad: hands its reports, tagged with the ad's number, to the main thread.
class AdmobFullScreenSlot::Events final : public gma::FullScreenContentListener,
                                          public gma::PaidEventListener {
public:
    // Holds only a weak handle, so the listener does not keep the slot alive. The number is fixed
    // here: a late report still names its own ad after the slot has moved on to another.
    Events(std::weak_ptr<Life> life, AdmobFullScreenSlot* slot, std::uint64_t adId, bool reportsClicks)
        : life_(std::move(life)), slot_(slot), adId_(adId), reportsClicks_(reportsClicks) {}

    void OnAdShowedFullScreenContent() override {
        HandOver(life_, [slot = slot_, id = adId_] { slot->OnShowed(id); });
    }
    void OnAdDismissedFullScreenContent() override {
        HandOver(life_, [slot = slot_, id = adId_] { slot->OnDismissed(id); });
    }
    void OnAdFailedToShowFullScreenContent(const gma::AdError& error) override {
        // The error is captured by value, as the reference need not outlive the SDK's call.
        HandOver(life_, [slot = slot_, id = adId_, error] { slot->OnFailedToShow(id, error); });
    }
    void OnAdClicked() override {
        if (!reportsClicks_) return;
        HandOver(life_, [slot = slot_, id = adId_] { slot->OnClicked(id); });
    }
    void OnPaidEvent(const gma::AdValue& value) override {
        HandOver(life_, [slot = slot_, id = adId_, value] { slot->OnPaid(id, value); });
    }

private:
    const std::weak_ptr<Life> life_;
    AdmobFullScreenSlot* const slot_;  // used on the main thread only, while life_ says it lives
    const std::uint64_t adId_;
    const bool reportsClicks_;
};

// The reward listener of one show.
class AdmobFullScreenSlot::Reward final : public gma::UserEarnedRewardListener {
public:
    Reward(std::weak_ptr<Life> life, AdmobFullScreenSlot* slot, std::uint64_t adId)
        : life_(std::move(life)), slot_(slot), adId_(adId) {}

    void OnUserEarnedReward(const gma::AdReward&) override {
        HandOver(life_, [slot = slot_, id = adId_] { slot->OnEarned(id); });
    }

private:
    const std::weak_ptr<Life> life_;
    AdmobFullScreenSlot* const slot_;
    const std::uint64_t adId_;
};

AdmobFullScreenSlot::AdmobFullScreenSlot(AdSlotFormat format, std::string adSlotId, bool enableLog,
                                         bool reportsClicks)
    : AdmodSlotBase(format, std::move(adSlotId), enableLog), reportsClicks_(reportsClicks) {}

AdmobFullScreenSlot::~AdmobFullScreenSlot() {
    // The ad on screen is often the held one too; the comparison keeps it from being destroyed
    // twice.
    if (show_ && show_->ad != ad_) show_->ad->Destroy();
    if (ad_) ad_->Destroy();
}

bool AdmobFullScreenSlot::IsLoaded() const {
    return ad_ && ad_->CanShowAd();
}

void AdmobFullScreenSlot::ReleaseAd(bool destroy) {
    if (!ad_) return;
    const std::shared_ptr<gma::FullScreenAd> old = std::exchange(ad_, nullptr);
    // Hold numbers ads from 1, so 0 matches no report.
    adId_ = 0;
    // An ad on screen is spared because show_ still refers to it; EndShow destroys it later.
    if (destroy && !(show_ && show_->ad == old)) old->Destroy();
}

void AdmobFullScreenSlot::DestroyAd() {
    if (!ad_) return;
    // Read before ad_ is emptied, since afterwards the shown ad could no longer be matched with
    // it.
    const bool onScreen = show_ && show_->ad == ad_;
    std::exchange(ad_, nullptr)->Destroy();
    adId_ = 0;
    if (!onScreen) return;
    show_.reset();
    SafeCallback(std::exchange(onAdClose, nullptr));
}

std::shared_ptr<gma::UserEarnedRewardListener> AdmobFullScreenSlot::RewardListener() {
    // Takes the held ad's number at this moment. ShowRewarded sets rewardAdId_ from the same adId_
    // just before, so the two match in OnEarned.
    return std::make_shared<Reward>(LifeHandle(), this, adId_);
}

void AdmobFullScreenSlot::OnLoadAnswer(std::uint64_t load, std::shared_ptr<gma::FullScreenAd> ad,
                                       const std::optional<gma::LoadAdError>& error) {
    // A repeated answer can carry the very ad that is held or on screen, so both are spared below.
    if (!EndLoad(load)) {
        // A repeated answer, or one after the load timed out: an ad in it is not ours to keep.
        if (ad && ad != ad_ && !(show_ && show_->ad == ad)) ad->Destroy();
        return;
    }
    // An answer with both an ad and an error counts as failed, and its ad is destroyed because
    // nothing here will hold it. With neither, ErrorText gets null and returns its fallback text.
    if (!ad || error) {
        if (ad) ad->Destroy();
        OnAdFailedToLoad(ErrorText(error ? &*error : nullptr));
        return;
    }
    // The ad is held before the loaded report, so code run by that report already finds it.
    Hold(std::move(ad));
    OnAdLoaded();
}

void AdmobFullScreenSlot::Hold(std::shared_ptr<gma::FullScreenAd> ad) {
    ReleaseAd(true);
    ad_ = std::move(ad);
    // Numbers only rise and are not reused, even after adId_ went back to 0: if ad 1 is released,
    // the next is 2, and a late report of 1 cannot pass for it.
    adId_ = ++lastAdId_;
    const auto events = std::make_shared<Events>(LifeHandle(), this, adId_, reportsClicks_);
    ad_->SetFullScreenContentListener(events);
    ad_->SetPaidEventListener(events);
}

void AdmobFullScreenSlot::EndShow() {
    // Needs a show under way; the callers make sure through OnScreen. The ad is moved out first so
    // that it outlives the reset.
    const std::shared_ptr<gma::FullScreenAd> shown = std::move(show_->ad);
    show_.reset();
    if (shown != ad_) shown->Destroy();  // replaced by a newer load while it was on screen
}

void AdmobFullScreenSlot::OnShowed(std::uint64_t adId) {
    if (!OnScreen(adId) || show_->displayed) return;
    show_->displayed = true;
    OnAdFullScreenContentOpened();
}

void AdmobFullScreenSlot::OnDismissed(std::uint64_t adId) {
    if (!OnScreen(adId)) return;
    // The show ends before the closed handler runs, so code called from there can start a new show
    // without this one clearing it.
    EndShow();
    OnAdFullScreenContentClosed();
}

void AdmobFullScreenSlot::OnFailedToShow(std::uint64_t adId, const gma::AdError& error) {
    if (!OnScreen(adId)) return;
    // With show_ empty, ReleaseAd below destroys the ad instead of sparing it. An ad already
    // replaced by a newer load is destroyed in EndShow itself.
    EndShow();
    // The ad is not offered again: a repeated report of this failure could not be told from a
    // failure of its next show, which it would end.
    if (adId == adId_) ReleaseAd(true);
    OnAdFullScreenContentFailed(error);
}

void AdmobFullScreenSlot::OnClicked(std::uint64_t adId) {
    if (!OnScreen(adId)) return;
    OnAdClicked();
}

void AdmobFullScreenSlot::OnPaid(std::uint64_t adId, const gma::AdValue& value) {
    // Revenue is also taken for the held ad outside a show, such as after its dismissal. With ad 3
    // held and ad 2 on screen, both may report, but ad 1 may not.
    if (adId == paidAdId_ || (adId != adId_ && !OnScreen(adId))) return;
    paidAdId_ = adId;
    OnAdPaid(value);
}

void AdmobFullScreenSlot::OnEarned(std::uint64_t adId) {
    if (!OnScreen(adId) || adId != rewardAdId_ || !onRewardSuccess_) return;
    Log("OnEarnedReward successfully.");
    // Emptied before the call, so a repeated report finds nothing and a callback that starts
    // another rewarded show can store its own.
    const std::function<void()> reward = std::exchange(onRewardSuccess_, nullptr);
    Invoke(reward);
}

}  // namespace vyn::api::ads
