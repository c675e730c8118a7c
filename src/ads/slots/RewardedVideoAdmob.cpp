/*
 * Requests AdMob rewarded ads for the full-screen slot; each request calls ReleaseAd before
 * LoadRewardedAd, whose result goes to LoadAnswer.
 */
#include "ads/slots/RewardedVideoAdmob.h"

namespace vyn::api::ads {

RewardedVideoAdmob::RewardedVideoAdmob(std::string adSlotId, bool enableLog)
    : AdmobFullScreenSlot(AdSlotFormat::Reward, std::move(adSlotId), enableLog, true) {}

void RewardedVideoAdmob::DoRequest() {
    ReleaseAd(true);
    Sdk().LoadRewardedAd(AdSlotId(), CreateAdRequest(), LoadAnswer<platform::gma::RewardedAd>());
}

}  // namespace vyn::api::ads
