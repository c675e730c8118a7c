#pragma once
// The MAX banner slot: a banner at the top or bottom centre, adaptive or of the standard height,
// that reports its height in pixels (onHeightChanged) when it shows, hides or goes. A loaded banner
// shows itself unless it is being destroyed. The height is computed when the banner is first
// created (again after SetAdaptive). A load keeps the slot requesting until it answers, and a load
// that comes due while the banner is being destroyed ends the request without loading. Reports
// after the banner was removed are ignored. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "ads/slots/MaxSlotBase.h"

namespace vyn::api::ads {

class BannerMax final : public MaxSlotBase {
public:
    BannerMax(std::string adSlotId, bool useAdaptive, bool showOnBottom, bool enableLog,
              std::function<void(float)> onHeightChanged);
    ~BannerMax() override;

    // The last load's ad information is held.
    bool IsLoaded() const override { return adInfo_.has_value(); }
    void Show(const std::string& placement);
    void Hide() override;
    void Destroy() override;
    // A change destroys the banner and shows it again with the new kind.
    void SetAdaptive(bool useAdaptive);

    // Pixels while showing, else 0.
    float BannerHeight() const { return showing_ ? static_cast<float>(pixelHeight_) : 0; }
    float BannerHeightEstimate() const { return static_cast<float>(pixelHeight_); }
    float BannerHeightEstimateDp() const { return static_cast<float>(dpHeight_); }
    bool IsShowing() const { return showing_; }
    bool IsDestroying() const { return destroying_; }

protected:
    void DoRequest() override;
    void OnAdLoaded(const std::string& unit, const platform::max::AdInfo& info) override;
    // The banner's collapsed event.
    void OnAdFullScreenContentClosed(const std::string& unit, const platform::max::AdInfo& info) override;
    void OnAdFullScreenContentOpened(const std::string& unit, const platform::max::AdInfo& info) override;
    void OnAdPaid(const std::string& unit, const platform::max::AdInfo& info) override;
    void OnAdClicked(const std::string& unit, const platform::max::AdInfo& info) override;

private:
    void Clean();
    void CalculateHeight();
    // `height` to onHeightChanged at the scheduler's next pass.
    void ScheduleHeight(float height);

    bool useAdaptive_;
    platform::max::AdViewPosition position_;
    std::optional<platform::max::AdInfo> adInfo_;
    bool created_ = false;  // the SDK has a banner of the unit
    bool showing_ = false;
    bool destroying_ = false;
    int pixelHeight_ = 0;
    int dpHeight_ = 0;
    std::function<void(float)> onHeightChanged_;
};

}  // namespace vyn::api::ads
