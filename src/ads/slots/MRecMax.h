#pragma once
// The MAX medium-rectangle slot (300 × 250 dp): at the bottom or top centre, or at a custom
// position yPadding dp from the bottom or top edge. A show asked for before the MREC has loaded
// stays asked for across the load, and the MREC shows when it loads. Reports after the MREC was
// removed are ignored. Main thread only.
#include <optional>
#include <string>

#include "ads/slots/MaxSlotBase.h"
#include "engine/core/Math.h"

namespace vyn::api::ads {

class MRecMax final : public MaxSlotBase {
public:
    // A custom position yPaddingDp from the edge when it is positive, else the fixed position.
    MRecMax(std::string adSlotId, float yPaddingDp, bool onBottom, bool enableLog);
    // The fixed position.
    MRecMax(std::string adSlotId, bool showOnBottom, bool enableLog);
    ~MRecMax() override;

    // The last load's ad information is held.
    bool IsLoaded() const override { return adInfo_.has_value(); }
    void Show(const std::string& placement);
    void Hide() override;
    void Destroy() override;
    // A custom position yPaddingDp from the edge (nothing when it is not positive); with
    // destroyCurrent the current MREC goes, so that the next load uses it.
    void SetPaddingY(float yPaddingDp, bool destroyCurrent);

    // Pixels while showing, else (0, 0).
    engine::Vector2 Size() const { return showing_ ? pixelSize_ : engine::Vector2{}; }
    engine::Vector2 SizeEstimate() const;
    bool UseCustomPosition() const { return customPosition_.y > 0; }
    // In dp.
    engine::Vector2 CustomPosition() const { return customPosition_; }
    platform::max::AdViewPosition FixedPosition() const { return fixedPosition_; }
    bool IsShowing() const { return showing_; }

protected:
    void DoRequest() override;
    void OnAdLoaded(const std::string& unit, const platform::max::AdInfo& info) override;
    // The MREC's collapsed event.
    void OnAdFullScreenContentClosed(const std::string& unit, const platform::max::AdInfo& info) override;
    void OnAdFullScreenContentOpened(const std::string& unit, const platform::max::AdInfo& info) override;
    void OnAdPaid(const std::string& unit, const platform::max::AdInfo& info) override;
    void OnAdClicked(const std::string& unit, const platform::max::AdInfo& info) override;

private:
    void Clean();

    bool onBottom_;
    platform::max::AdViewPosition fixedPosition_;
    engine::Vector2 dpSize_{300, 250};
    engine::Vector2 pixelSize_;
    engine::Vector2 customPosition_;  // dp; unused while its y is not positive
    std::optional<platform::max::AdInfo> adInfo_;
    bool created_ = false;  // the SDK has an MREC of the unit
    bool showing_ = false;
    bool destroying_ = false;
};

}  // namespace vyn::api::ads
