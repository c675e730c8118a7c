/*
 * Places an AdMob view in dp and tracks whether it is meant to be visible. Show works out adSize_,
 * x_ and y_, and DoRequest reads them when it creates the next view, so a new position needs a new
 * load to appear. Show and a finished load set showing_; the view's close, Hide and Destroy clear
 * it.
 */
#include "ads/slots/MRecAdmob.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Application.h"

namespace vyn::api::ads {

namespace gma = platform::gma;

namespace {

// Pixels per dp of the screen.
float DensityScale() {
    // The floor of 1 keeps the scale above zero, because Show divides by it. A 480 dpi screen
    // gives 3.
    return std::max(1.0f, engine::Screen::dpi()) / 160;
}

engine::Vector2 PixelSizeOf(const gma::AdSize& size, float scale) {
    return {static_cast<float>(size.width()) * scale, static_cast<float>(size.height()) * scale};
}

}  // namespace

// adSize_ is declared before pixelSize_, so its default is in place when pixelSize_ is computed
// from it.
MRecAdmob::MRecAdmob(std::string adSlotId, bool showOnBottom, bool enableLog)
    : AdmobViewSlot(AdSlotFormat::MRec, std::move(adSlotId), enableLog),
      showOnBottom_(showOnBottom),
      pixelSize_(PixelSizeOf(adSize_, DensityScale())) {}

void MRecAdmob::Show(const std::string& placement, float yPadding, std::optional<std::pair<int, int>> size) {
    SetPlacement(placement);
    const float s = DensityScale();
    if (size) {
        // The cast drops the fraction: at scale 3, 900 pixels give 300 dp and 100 pixels give 33
        // dp.
        int widthDp = static_cast<int>(static_cast<float>(size->first) / s);
        int heightDp = static_cast<int>(static_cast<float>(size->second) / s);
        if (widthDp < 0) {
            Log("Invalid adSize width = {0}dp. Use default = 320dp", widthDp);
            widthDp = gma::AdSize::kMediumRectangle.width();
        }
        if (heightDp < 0) {
            Log("Invalid adSize height = {0}dp. Use default = 50dp", heightDp);
            heightDp = gma::AdSize::kMediumRectangle.height();
        }
        adSize_ = gma::AdSize(widthDp, heightDp);
        pixelSize_ = {static_cast<float>(size->first), static_cast<float>(size->second)};
    } else {
        adSize_ = gma::AdSize::kMediumRectangle;
        pixelSize_ = PixelSizeOf(adSize_, s);
    }
    // Half the screen less half the view: 1080 pixels at scale 3 and a 300 dp view give 180 - 150
    // = 30.
    x_ = static_cast<int>(std::fabs(static_cast<float>(engine::Screen::width() / 2) / s -
                                    static_cast<float>(adSize_.width() / 2)));
    // With 2400 pixels, a padding of 60, scale 3 and a 250 dp view, the bottom gives 780 - 250 =
    // 530 and the top gives 20.
    y_ = showOnBottom_
             ? static_cast<int>(std::fabs((static_cast<float>(engine::Screen::height()) - yPadding) / s -
                                          static_cast<float>(adSize_.height())))
             : static_cast<int>(std::fabs(yPadding / s));
    const bool wasShowing = showing_;
    if (IsAvailable() && !wasShowing) View()->Show();
    showing_ = true;
}

void MRecAdmob::DoRequest() {
    DestroyView();
    Log("Request Start at ({0}, {1}), size=({2},{3}).", x_, y_, adSize_.width(), adSize_.height());
    std::shared_ptr<gma::AdView> view = Sdk().CreateAdView(AdSlotId(), adSize_, x_, y_);
    LoadView(std::move(view), CreateAdRequest());
}

void MRecAdmob::OnViewLoaded() {
    OnAdLoaded();
    showing_ = true;
    Log("Prepare Show MRec at ({0}, {1})dp, size=({2},{3})dp.", x_, y_, adSize_.width(), adSize_.height());
}

void MRecAdmob::OnViewClosed() {
    Log("OnAdFullScreenContentClosed");
    showing_ = false;
    NewRequest(true);
}

void MRecAdmob::Hide() {
    if (!View()) return;
    showing_ = false;
    View()->Hide();
}

void MRecAdmob::Destroy() {
    // Without a view nothing changes, so isRequesting_ keeps its value.
    if (!View()) return;
    Log("Destroyed.");
    showing_ = false;
    isRequesting_ = false;
    DestroyView();
}

}  // namespace vyn::api::ads
