/*
 * Runs one MAX banner, which the SDK knows by its ad unit id and not by an object. created_ says
 * that the SDK has the banner, adInfo_ that a load has answered. DoRequest removes what is left of
 * the old banner and creates a new one, and OnAdLoaded stores its info and shows it. Destroy sets
 * destroying_, which stops loads that come due until Show clears it. Opened, paid and click
 * reports count only while created_ is set.
 */
#include "ads/slots/BannerMax.h"

#include <fmt/format.h>

#include "ads/AdsExtension.h"

namespace vyn::api::ads {

namespace max = platform::max;

BannerMax::BannerMax(std::string adSlotId, bool useAdaptive, bool showOnBottom, bool enableLog,
                     std::function<void(float)> onHeightChanged)
    : MaxSlotBase(AdSlotFormat::Banner, std::move(adSlotId), enableLog),
      useAdaptive_(useAdaptive),
      position_(showOnBottom ? max::AdViewPosition::BottomCenter : max::AdViewPosition::TopCenter),
      onHeightChanged_(std::move(onHeightChanged)) {
    ListenAdView(Sdk().Callbacks().Banner);
}

BannerMax::~BannerMax() {
    // Tests created_ and not adInfo_, so a banner that has not loaded yet is destroyed too.
    if (created_) Sdk().DestroyBanner(AdSlotId());
}

void BannerMax::ScheduleHeight(float height) {
    if (!onHeightChanged_) return;
    SafeCallback([callback = onHeightChanged_, height] { callback(height); });
}

void BannerMax::CalculateHeight() {
    // A known height is kept across loads; SetAdaptive sets it to 0 to have it computed again.
    if (pixelHeight_ > 0) return;
    if (useAdaptive_) {
        pixelHeight_ = static_cast<int>(Sdk().GetAdaptiveBannerHeight(-1));
        // Adaptive banners go from pixels to dp, fixed ones from dp to pixels. The cast cuts the
        // fraction off: 100 pixels at density 3 give 33 dp.
        dpHeight_ =
            static_cast<int>(static_cast<float>(pixelHeight_) / AdsExtension::GetScreenDensity(false));
    } else {
        dpHeight_ = Sdk().IsTablet() ? 90 : 50;
        pixelHeight_ = AdsExtension::DpToPixel(static_cast<float>(dpHeight_));
    }
    Log("CalculateBanner adaptive={0}, heightPx={1}, heightDp={2}", useAdaptive_, pixelHeight_, dpHeight_);
}

void BannerMax::DoRequest() {
    if (destroying_) {
        isRequesting_ = false;
        return;
    }
    Log("Request starting...");
    Clean();
    // Clean returns early without adInfo_, so a banner that is still created must go here. That
    // includes one whose info was dropped by the closed event.
    if (created_) {
        Sdk().DestroyBanner(AdSlotId());  // created before, but never loaded
        created_ = false;
    }
    // Set after Clean, which may have cleared it.
    isRequesting_ = true;
    Log("CreateBanner useAdaptive={0}", useAdaptive_);
    // Called before CreateBanner, so the load is already awaited when its answer comes.
    BeginLoad();  // a banner loads once it is created
    Sdk().CreateBanner(AdSlotId(), position_);
    created_ = true;
    if (!useAdaptive_) Sdk().SetBannerExtraParameter(AdSlotId(), "adaptive_banner", "false");
    Sdk().SetBannerBackgroundColor(AdSlotId(), max::Color{0, 0, 0, 255});
    // Show and OnAdLoaded report pixelHeight_ without computing it, so it is worked out here.
    CalculateHeight();
}

void BannerMax::Clean() {
    if (!adInfo_) return;
    Log("Destroyed.");
    adInfo_.reset();
    showing_ = false;
    isRequesting_ = false;
    Sdk().DestroyBanner(AdSlotId());
    created_ = false;
    AbandonLoad();
    ScheduleHeight(0);
}

void BannerMax::Show(const std::string& placement) {
    SetPlacement(placement);
    destroying_ = false;
    if (IsAvailable()) {
        if (showing_) return;
        Log("Show Start.");
        showing_ = true;
        Sdk().ShowBanner(AdSlotId());
        ScheduleHeight(static_cast<float>(pixelHeight_));
        return;
    }
    if (!AutoRequest()) Request();
}

void BannerMax::Hide() {
    if (!IsLoaded()) return;
    Log("Hide Banner");
    showing_ = false;
    Sdk().HideBanner(AdSlotId());
    ScheduleHeight(0);
}

void BannerMax::Destroy() {
    destroying_ = true;
    Log("Destroy triggered.");
    Clean();
}

void BannerMax::SetAdaptive(bool useAdaptive) {
    if (useAdaptive == useAdaptive_) return;
    useAdaptive_ = useAdaptive;
    pixelHeight_ = 0;  // the other kind has another height
    dpHeight_ = 0;
    // Show must follow Destroy: it clears the destroying_ flag that Destroy sets, which would
    // otherwise stop the new request in DoRequest.
    Destroy();
    Show(Placement());
}

void BannerMax::OnAdLoaded(const std::string& unit, const max::AdInfo& info) {
    MaxSlotBase::OnAdLoaded(unit, info);
    adInfo_ = info;
    // A further load report while the banner is showing only renews adInfo_ and does not report
    // the height again.
    if (!showing_ && !destroying_) {
        showing_ = true;
        Sdk().ShowBanner(AdSlotId());
        Log("Show trigger by Loaded, height={0}px", pixelHeight_);
        if (!Invoke(onHeightChanged_, static_cast<float>(pixelHeight_))) return;
    }
    // A Destroy during the load found no adInfo_, so its Clean did nothing. Now that the info is
    // set, this second call removes the banner.
    if (destroying_) Destroy();
}

void BannerMax::OnAdFullScreenContentClosed(const std::string&, const max::AdInfo&) {
    if (!adInfo_) return;
    Log("OnAdFullScreenContentClosed");
    // Only the info is dropped. The SDK's banner stays, with created_ still set, until the next
    // request or the destructor destroys it.
    adInfo_.reset();
    showing_ = false;
    Invoke(onHeightChanged_, 0.0f);
}

void BannerMax::OnAdFullScreenContentOpened(const std::string& unit, const max::AdInfo& info) {
    // Checks created_ because adInfo_ may already be gone after a collapse while the banner still
    // exists.
    if (created_) MaxSlotBase::OnAdFullScreenContentOpened(unit, info);
}

void BannerMax::OnAdPaid(const std::string& unit, const max::AdInfo& info) {
    if (created_) MaxSlotBase::OnAdPaid(unit, info);
}

void BannerMax::OnAdClicked(const std::string& unit, const max::AdInfo& info) {
    if (created_) MaxSlotBase::OnAdClicked(unit, info);
}

}  // namespace vyn::api::ads
