#pragma once
// The AdMob medium-rectangle slot: a banner view of the medium-rectangle size (or of a size the
// caller gives in pixels), centred horizontally, yPadding pixels from the bottom or top edge. The
// position and size of a show apply to the next view created; a loaded view stays where it was
// created. Main thread only.
#include <optional>
#include <string>
#include <utility>

#include "ads/slots/AdmobViewSlot.h"
#include "engine/core/Math.h"

namespace vyn::api::ads {

class MRecAdmob final : public AdmobViewSlot {
public:
    MRecAdmob(std::string adSlotId, bool showOnBottom, bool enableLog);

    // `size`: width and height in pixels; without one, the SDK's medium-rectangle size.
    void Show(const std::string& placement, float yPadding,
              std::optional<std::pair<int, int>> size = std::nullopt);
    void Hide() override;
    // Removes the view; a load already scheduled still runs.
    void Destroy() override;

    // Pixels: the size while a view exists, else (0, 0).
    engine::Vector2 Size() const { return View() ? pixelSize_ : engine::Vector2{}; }
    engine::Vector2 SizeEstimate() const { return pixelSize_; }
    // The top-left corner of the next view, in dp.
    int PositionX() const { return x_; }
    int PositionY() const { return y_; }

protected:
    void DoRequest() override;
    void OnViewLoaded() override;
    void OnViewOpened() override { OnAdFullScreenContentOpened(); }
    void OnViewClosed() override;

private:
    bool showOnBottom_;
    platform::gma::AdSize adSize_ = platform::gma::AdSize::kMediumRectangle;
    engine::Vector2 pixelSize_;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace vyn::api::ads
