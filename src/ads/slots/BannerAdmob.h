#pragma once
// The AdMob banner slot: one banner view at the top or bottom of the screen, optionally
// collapsible, that reports its height in pixels (onHeightChanged) whenever it changes.
// The height is computed once a view has one and then kept for the slot's life: Hide() does not
// drop it, and only the absence of a view reports 0. A load keeps the slot requesting until it
// answers, also across the removal of the old view before it, and a load that comes due while the
// banner is being destroyed ends the request without loading. Main thread only.
#include <functional>
#include <string>

#include "ads/settings/BannerSize.h"
#include "ads/slots/AdmobViewSlot.h"

namespace vyn::api::ads {

class BannerAdmob final : public AdmobViewSlot {
public:
    BannerAdmob(std::string adSlotId, BannerSize bannerSize, bool useCollapsible, bool autoRefreshCollapsible,
                bool showOnBottom, bool enableLog, std::function<void(float)> onHeightChanged);

    // Whether the next collapsible load (without auto-refresh) takes a new request identifier.
    bool useNewUUID = false;

    void Show(const std::string& placement);
    void Show(const std::string& placement, bool newUUID);
    void Hide() override;
    void Destroy() override;
    // Auto-refresh of collapsible banners, for the next load.
    void SetCollapAutoRefresh(bool value) { autoRefreshCollapsible_ = value; }

    // Pixels: 0 without a banner view, otherwise the kept height.
    float BannerHeight() const;
    // The kept height, or the height computed now (0 without a banner view).
    float BannerHeightEstimate() const;
    // The SDK size's height in dp.
    int BannerHeightEstimateDp() const { return adSize_.height(); }
    // 1 for the fixed sizes; the clamped density at dpi / 160 for the adaptive and smart sizes.
    float HeightRatio() const { return heightRatio_; }
    bool IsDestroying() const { return destroying_; }

protected:
    void DoRequest() override;
    void OnViewLoaded() override;
    void OnViewOpened() override;
    void OnViewClosed() override;

private:
    void Clean();
    float ComputeHeight() const;
    // The height now, to onHeightChanged at the scheduler's next pass.
    void ScheduleHeight();

    platform::gma::AdSize adSize_;
    platform::gma::AdPosition position_;
    float heightRatio_;
    bool useCollapsible_;
    bool autoRefreshCollapsible_;
    bool showOnBottom_;
    bool destroying_ = false;
    std::string collapsibleRequestId_;
    mutable float height_ = 0;  // kept once positive
    std::function<void(float)> onHeightChanged_;
};

}  // namespace vyn::api::ads
