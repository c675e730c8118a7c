/*
 * Creates a new AdMob banner view for each load and tracks whether it shows and how high it is.
 * DoRequest removes the old view, fills the request and passes the new view to LoadView; the
 * view's reports return through the OnView handlers. Destroy sets destroying_, which stops loads
 * that come due until the next Show clears it. Heights go to onHeightChanged_ directly from the
 * view's reports, and through ScheduleHeight from Show, Hide and Clean.
 */
#include "ads/slots/BannerAdmob.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include <fmt/format.h>

#include "ads/AdsExtension.h"
#include "engine/core/Application.h"

namespace vyn::api::ads {

namespace gma = platform::gma;

namespace {

gma::AdSize SdkSize(BannerSize size) {
    switch (size) {
        case BannerSize::AdaptiveBanner:
            return gma::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSize(gma::AdSize::FullWidth());
        case BannerSize::SmartBanner:
            return gma::AdSize::SmartBanner();
        case BannerSize::Banner_320x50:
            return gma::AdSize::kBanner;
        case BannerSize::IABBanner_468x60:
            return gma::AdSize::kFullBanner;
        case BannerSize::Leaderboard_728x90:
            return gma::AdSize::kLeaderboard;
    }
    return gma::AdSize::kBanner;
}

float ScreenDpi() {
    // The floor of 1 keeps ComputeHeight from dividing by zero when the screen reports no dpi.
    return std::max(1.0f, engine::Screen::dpi());
}

float HeightRatioOf(BannerSize size) {
    if (size != BannerSize::AdaptiveBanner && size != BannerSize::SmartBanner) return 1;
    // At 320 dpi the density is 2, so the ratio is 2 times the factor ClampFactor gives for 2.
    const float density = ScreenDpi() / 160;
    return density * AdsExtension::ClampFactor(density);
}

// A random (version 4) GUID in its lower-case text form.
std::string NewGuid() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    // Four random words fill the 16 bytes, low byte first: 0x11223344 becomes 44 33 22 11.
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = device();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // Sets the version and variant bits and leaves the others random: in byte 6, 0xAB becomes
    // 0x4B; in byte 8, 0xFF becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 hex digits, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += fmt::format("{:02x}", bytes[i]);
    }
    return text;
}

}  // namespace

BannerAdmob::BannerAdmob(std::string adSlotId, BannerSize bannerSize, bool useCollapsible,
                         bool autoRefreshCollapsible, bool showOnBottom, bool enableLog,
                         std::function<void(float)> onHeightChanged)
    : AdmobViewSlot(AdSlotFormat::Banner, std::move(adSlotId), enableLog),
      adSize_(SdkSize(bannerSize)),
      position_(showOnBottom ? gma::AdPosition::Bottom : gma::AdPosition::Top),
      heightRatio_(HeightRatioOf(bannerSize)),
      useCollapsible_(useCollapsible),
      autoRefreshCollapsible_(autoRefreshCollapsible),
      showOnBottom_(showOnBottom),
      onHeightChanged_(std::move(onHeightChanged)) {}

float BannerAdmob::ComputeHeight() const {
    if (!View()) return 0;
    // 100 pixels at 320 dpi give 100 * 160 / 320 = 50. A fixed size keeps 50, as its ratio is 1;
    // an adaptive one gets 50 * 2 = 100, times the clamp factor.
    return View()->GetHeightInPixels() * 160 / ScreenDpi() * heightRatio_;
}

float BannerAdmob::BannerHeight() const {
    if (!View()) return 0;
    // A result of 0 is not kept, so the next call computes again.
    if (height_ <= 0) height_ = ComputeHeight();
    return height_;
}

float BannerAdmob::BannerHeightEstimate() const {
    return height_ > 0 ? height_ : ComputeHeight();
}

void BannerAdmob::ScheduleHeight() {
    if (!onHeightChanged_) return;
    // The height is taken now and the callback copied, so the task does not touch the slot when it
    // runs.
    SafeCallback([callback = onHeightChanged_, height = BannerHeight()] { callback(height); });
}

void BannerAdmob::DoRequest() {
    if (destroying_) {
        isRequesting_ = false;
        return;
    }
    Log("Request starting...");
    Clean();
    // Set after Clean, which clears the flag when it removes a view.
    isRequesting_ = true;
    std::shared_ptr<gma::AdView> view = Sdk().CreateAdView(AdSlotId(), adSize_, position_);
    gma::AdRequest request = CreateAdRequest();
    if (useCollapsible_) {
        request.extras["collapsible"] = showOnBottom_ ? "bottom" : "top";
        if (!autoRefreshCollapsible_) {
            // Without useNewUUID, the identifier made for the first such load is sent again with
            // later ones.
            if (useNewUUID || collapsibleRequestId_.empty()) collapsibleRequestId_ = NewGuid();
            Log("Load collapsible with UUID={0}, newUUID={1}", collapsibleRequestId_, useNewUUID);
            request.extras["collapsible_request_id"] = collapsibleRequestId_;
        }
    }
    LoadView(std::move(view), request);
}

void BannerAdmob::Clean() {
    if (!View()) return;
    Log("Destroyed.");
    showing_ = false;
    isRequesting_ = false;
    DestroyView();
    // Runs after DestroyView, so the height it posts is 0.
    ScheduleHeight();
}

void BannerAdmob::Show(const std::string& placement) {
    SetPlacement(placement);
    // Cleared before a request can start, as DoRequest would otherwise give up at once.
    destroying_ = false;
    if (IsAvailable()) {
        if (showing_) return;
        Log("Show Start.");
        showing_ = true;
        View()->Show();
        ScheduleHeight();
        return;
    }
    if (!AutoRequest()) Request();
}

void BannerAdmob::Show(const std::string& placement, bool newUUID) {
    // Set first, because Show may start the very load that reads it.
    useNewUUID = newUUID;
    Show(placement);
}

void BannerAdmob::Hide() {
    if (!View()) return;
    showing_ = false;
    View()->Hide();
    ScheduleHeight();
}

void BannerAdmob::Destroy() {
    destroying_ = true;
    Log("Destroyed triggered");
    Clean();
}

void BannerAdmob::OnViewLoaded() {
    OnAdLoaded();
    showing_ = true;  // a loaded view shows itself
    if (!Invoke(onHeightChanged_, BannerHeight())) return;
    // Does nothing if the callback already called Destroy, since the view is gone by then.
    if (destroying_) Clean();
}

void BannerAdmob::OnViewOpened() {
    // The handler can run outside code, so members are touched afterwards only when Survives
    // returns true.
    if (!Survives([this] { OnAdFullScreenContentOpened(); })) return;
    showing_ = true;
    Invoke(onHeightChanged_, BannerHeight());
}

void BannerAdmob::OnViewClosed() {
    // The base's closed handler is not called and showing_ stays as it is: the view remains after
    // its opened content closes.
    Log("OnAdFullScreenContentClosed");
    Invoke(onHeightChanged_, BannerHeight());
}

}  // namespace vyn::api::ads
