/*
 * Subscribes to the ad manager's banner height and resizes a rectangle on each change. Start also
 * applies the current height once, since a banner may already be up before the subscription.
 */
#include "ui/ads/BannerAdListener.h"

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "core/Logs.h"
#include "ui/SafeArea.h"

namespace vyn {

namespace {
constexpr int kVertical = 1;
}

void BannerAdListener::Awake() {
    if (!myRect) myRect = dynamic_cast<engine::RectTransform*>(&transform());
}

void BannerAdListener::Start() {
    api::ads::AdsManager* ads = api::ads::AdsManager::Instance();
    if (!ads) return;
    engine::Ref<BannerAdListener> self(this);
    bannerChanged_ = ads->onBannerHeightChanged.Subscribe([self](Mediation mediation, float height) {
        if (self) self->OnBannerHeightChanged(mediation, height);
    });
    // The mediation passed here only reaches the log; the size depends on the height alone.
    OnBannerHeightChanged(Mediation::admob, ads->GetBannerHeight());
}

void BannerAdListener::OnDestroy() {
    bannerChanged_.Disconnect();
}

void BannerAdListener::OnBannerHeightChanged(Mediation mediation, float height) {
    Logs::Log(fmt::format("OnBannerHeightChanged mediation={0} height={1}", ToString(mediation), height));
    const float h = SafeArea::canvasRatio() * height;
    if (!myRect) return;
    // With a ratio of 0.5, a height of 100 and a bonus of 10 this gives 60; a height of 0 gives 0,
    // without the bonus.
    myRect->SetSizeWithCurrentAnchors(kVertical, h > 0 ? h + bonusDelta : 0);
}

}  // namespace vyn
