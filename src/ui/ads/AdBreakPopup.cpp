#include "ui/ads/AdBreakPopup.h"

#include "ads/AdsManager.h"
#include "engine/world/GameObject.h"

namespace vyn::api::ads {

void AdBreakPopup::Show(const std::string& placement, std::function<void()> callback) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->HasInterstitial()) {
        if (callback) callback();
        return;
    }
    gameObject().SetActive(true);
    ads->ShowInterstitial(
        placement,
        [this, callback] {
            if (callback) callback();
            Hide();
        },
        true);
}

void AdBreakPopup::Hide() {
    gameObject().SetActive(false);
}

}  // namespace vyn::api::ads
