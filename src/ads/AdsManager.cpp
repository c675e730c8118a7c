#include "ads/AdsManager.h"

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

}  // namespace vyn::api::ads
