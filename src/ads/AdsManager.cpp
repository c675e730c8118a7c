#include "ads/AdsManager.h"

#include "ads/settings/AdmobSettings.h"
#include "analytics/Tracking.h"
#include "overlay/NoticeText.h"

namespace vyn::api::ads {

void AdsManager::SetBanner(const std::string& mediation, float height, bool atBottom) {
    mediation_ = mediation;
    bannerHeight_ = height;
    bannerBottom_ = atBottom;
    onBannerHeightChanged_.Raise(mediation_, bannerHeight_);
}

void AdsManager::DestroyBanner() {
    if (bannerHeight_ == 0) return;
    bannerHeight_ = 0;
    onBannerHeightChanged_.Raise(mediation_, 0);
}

bool AdsManager::AoaOpenEnable() const {
    const AdmobSettings* settings = AdmobSettings::Instance();
    return settings && settings->AoaOpenEnable();
}

bool AdsManager::AoaOpenFirstInstallEnable() const {
    const AdmobSettings* settings = AdmobSettings::Instance();
    return settings && settings->AoaOpenFirstInstallEnable();
}

void AdsManager::ShowAOA(const std::string& placement, std::function<void()> callback) {
    (void)placement;  // with no advertisement there is nothing to show
    if (callback) callback();
}

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> callback,
                                  bool forceShow) {
    (void)forceShow;
    analytics::Tracking::LogEvent("ad_inter_not_ready", {{"placement", placement}});
    if (callback) callback();
}

void AdsManager::ShowRewardVideo(const std::string& placement, std::function<void()> onSuccess,
                                 std::function<void()> onClosed, bool showMsgAdNotReady) {
    (void)onSuccess;  // no reward can be earned without an advertisement
    analytics::Tracking::LogEvent("ad_reward_not_ready", {{"placement", placement}});
    if (showMsgAdNotReady)
        if (auto* notice = NoticeText::Instance()) notice->ShowNotice("AD NOT AVAILABLE!", false);
    if (onClosed) onClosed();
}

}  // namespace vyn::api::ads
