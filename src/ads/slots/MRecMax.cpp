/*
 * Runs one MAX MREC per unit, where creating the MREC is what loads it. Show only records the wish
 * in showing_ when no ad is held, and OnAdLoaded fulfils it once the load ends. adInfo_ tells that
 * an ad is loaded, while created_ tells that the SDK has an MREC, which is true earlier. Destroy
 * sets destroying_, which blocks further loads until the next Show clears it.
 */
#include "ads/slots/MRecMax.h"

#include <fmt/format.h>

#include "ads/AdsExtension.h"
#include "engine/core/Application.h"

namespace vyn::api::ads {

namespace max = platform::max;

MRecMax::MRecMax(std::string adSlotId, float yPaddingDp, bool onBottom, bool enableLog)
    : MaxSlotBase(AdSlotFormat::MRec, std::move(adSlotId), enableLog),
      onBottom_(onBottom),
      fixedPosition_(onBottom ? max::AdViewPosition::BottomCenter : max::AdViewPosition::TopCenter),
      pixelSize_(AdsExtension::DpToPixel(dpSize_.x, dpSize_.y)) {
    ListenAdView(Sdk().Callbacks().MRec);
    if (yPaddingDp > 0) {
        Log("MRec init with yPadding={0}dp, onBottom={1}", yPaddingDp, onBottom);
        SetPaddingY(yPaddingDp, false);
        return;
    }
    Log("MRec init with fixedPosition={0}", max::ToString(fixedPosition_));
}

// A padding of 0 leaves customPosition_ at zero, so UseCustomPosition stays false and the fixed
// position applies.
MRecMax::MRecMax(std::string adSlotId, bool showOnBottom, bool enableLog)
    : MRecMax(std::move(adSlotId), 0.0f, showOnBottom, enableLog) {}

MRecMax::~MRecMax() {
    // Tests created_ and not adInfo_, so an MREC still loading is removed too.
    if (created_) Sdk().DestroyMRec(AdSlotId());
}

engine::Vector2 MRecMax::SizeEstimate() const {
    return pixelSize_.x == 0 ? AdsExtension::DpToPixel(dpSize_.x, dpSize_.y) : pixelSize_;
}

void MRecMax::SetPaddingY(float yPaddingDp, bool destroyCurrent) {
    if (yPaddingDp <= 0) return;
    const float clamped = AdsExtension::GetScreenDensity(true);
    // With a 1080 by 2400 pixel screen, density 3, a 900 by 750 pixel MREC and a padding of 20 dp
    // at the bottom, x is (540 - 450) / 3 = 30 and y is 1650 / 3 - 20 = 530.
    customPosition_.x = (static_cast<float>(engine::Screen::width() / 2) - pixelSize_.x * 0.5f) / clamped;
    customPosition_.y =
        onBottom_ ? (static_cast<float>(engine::Screen::height()) - pixelSize_.y) / clamped - yPaddingDp
                  : yPaddingDp;
    Log(
        fmt::format("SetPosition: final=({0}, {1}), positionY={2}, MaxDensity={3}, densityDpi={4}, "
                    "adSizePixel=({5}, {6})",
                    customPosition_.x, customPosition_.y, yPaddingDp, clamped, engine::Screen::dpi() / 160,
                    pixelSize_.x, pixelSize_.y));
    if (destroyCurrent) Clean();
}

void MRecMax::DoRequest() {
    if (destroying_) {
        isRequesting_ = false;
        return;
    }
    Log("Request starting...");
    const bool wanted = showing_;  // a show asked for before the load stays asked for
    Clean();
    showing_ = wanted;
    if (created_) {
        Sdk().DestroyMRec(AdSlotId());  // created before, but never loaded
        created_ = false;
    }
    // Set after Clean, which resets it when it removes a loaded MREC. BeginLoad follows for the
    // same reason, as Clean abandons the awaited load.
    isRequesting_ = true;
    BeginLoad();  // an MREC loads once it is created
    if (UseCustomPosition()) {
        Log("CreateMRec customPositionY={0}dp", customPosition_.y);
        Sdk().CreateMRec(AdSlotId(), customPosition_.x, customPosition_.y);
    } else {
        Log("CreateMRec fixedPosition={0}", max::ToString(fixedPosition_));
        Sdk().CreateMRec(AdSlotId(), fixedPosition_);
    }
    created_ = true;
}

void MRecMax::Clean() {
    showing_ = false;
    // Without a loaded ad only showing_ is cleared; an MREC still loading stays, and so does its
    // awaited load.
    if (!adInfo_) return;
    Log("Destroyed.");
    adInfo_.reset();
    isRequesting_ = false;
    Sdk().DestroyMRec(AdSlotId());
    created_ = false;
    AbandonLoad();
}

void MRecMax::Show(const std::string& placement) {
    SetPlacement(placement);
    if (showing_) return;
    showing_ = true;
    destroying_ = false;
    if (IsLoaded()) {
        // A copy, because a handler of the opened event may call Destroy, which resets adInfo_.
        const max::AdInfo info = *adInfo_;
        Sdk().ShowMRec(AdSlotId());
        OnAdFullScreenContentOpened(AdSlotId(), info);
        return;
    }
    // With auto request on, the show waits for the slot's own next load instead of starting one.
    if (!IsAvailable() && !AutoRequest()) Request();
}

void MRecMax::Hide() {
    if (IsLoaded() && showing_) {
        Sdk().HideMRec(AdSlotId());
        Log("OnAdFullScreenContentHide placement={0}", Placement());
        // The exchange empties onAdClose before it runs, so a second Hide cannot run it again. The
        // MREC stays loaded, and a later Show needs no new load.
        SafeCallback(std::exchange(onAdClose, nullptr));
    }
    showing_ = false;
}

void MRecMax::Destroy() {
    destroying_ = true;
    Log("Destroy triggered.");
    Clean();
}

void MRecMax::OnAdLoaded(const std::string& unit, const max::AdInfo& info) {
    MaxSlotBase::OnAdLoaded(unit, info);
    adInfo_ = info;
    if (showing_ && !destroying_) {
        Log("Show from OnAdLoaded.");
        Sdk().ShowMRec(AdSlotId());
        if (!Survives([&] { OnAdFullScreenContentOpened(unit, info); })) return;
    }
    // Destroy during a load could not remove the MREC, since Clean needs adInfo_. Now that it is
    // set, the second call does.
    if (destroying_) Destroy();
}

void MRecMax::OnAdFullScreenContentClosed(const std::string& unit, const max::AdInfo& info) {
    if (unit != AdSlotId() || !adInfo_) return;
    // created_ stays true, so the next DoRequest still destroys this MREC although Clean finds no
    // ad.
    adInfo_.reset();
    showing_ = false;
    MaxSlotBase::OnAdFullScreenContentClosed(unit, info);
}

void MRecMax::OnAdFullScreenContentOpened(const std::string& unit, const max::AdInfo& info) {
    if (created_) MaxSlotBase::OnAdFullScreenContentOpened(unit, info);
}

void MRecMax::OnAdPaid(const std::string& unit, const max::AdInfo& info) {
    if (created_) MaxSlotBase::OnAdPaid(unit, info);
}

void MRecMax::OnAdClicked(const std::string& unit, const max::AdInfo& info) {
    if (created_) MaxSlotBase::OnAdClicked(unit, info);
}

}  // namespace vyn::api::ads
