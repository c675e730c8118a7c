/*
 * Loads AdMob rewarded interstitials, releasing the held ad before each load.
 */
#include "ads/slots/RewardedInterstitialAdmob.h"

namespace vyn::api::ads {

RewardedInterstitialAdmob::RewardedInterstitialAdmob(std::string adSlotId, bool enableLog)
    : AdmobFullScreenSlot(AdSlotFormat::RewardInter, std::move(adSlotId), enableLog, true) {
    SetAutoRequest(true);
    // Calling this from the constructor reaches this class's DoRequest, since its own part is
    // already under construction.
    Request();
}

void RewardedInterstitialAdmob::DoRequest() {
    ReleaseAd(true);
    Sdk().LoadRewardedInterstitialAd(AdSlotId(), CreateAdRequest(),
                                     LoadAnswer<platform::gma::RewardedInterstitialAd>());
}

}  // namespace vyn::api::ads
