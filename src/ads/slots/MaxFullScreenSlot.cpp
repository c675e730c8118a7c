/*
 * Turns the SDK's per-unit events into the course of a single show. StartShow opens it and resets
 * the per-show flags; the hidden or display-failed event ends it by clearing inShow_. Load answers
 * pass through TakeLoadAnswer first, so an unawaited one does not reach the handlers.
 */
#include "ads/slots/MaxFullScreenSlot.h"

namespace vyn::api::ads {

namespace max = platform::max;

void MaxFullScreenSlot::ListenFullScreen(max::FullScreenAdCallbacks& events) {
    Listen(events.OnAdLoadedEvent, [this](const std::string& unit, const max::AdInfo& info) {
        // "Loaded" for the slot's unit while the SDK holds no ready ad is a repeat of an earlier
        // answer whose ad has been shown since; taking it would end the awaited load without an ad.
        if (unit == AdSlotId() && !IsLoaded()) return;
        // Recorded even when the answer is not awaited, so that the next show is matched to the ad
        // the unit last reported.
        if (unit == AdSlotId()) loadedCreative_ = info.CreativeIdentifier;
        if (TakeLoadAnswer(unit)) OnAdLoaded(unit, info);
    });
    Listen(events.OnAdLoadFailedEvent, [this](const std::string& unit, const max::ErrorInfo& error) {
        if (TakeLoadAnswer(unit)) OnAdFailedToLoad(unit, ErrorText(error));
    });
    Listen(events.OnAdDisplayedEvent, [this](const std::string& unit, const max::AdInfo& info) {
        if (!inShow_ || displayed_ || unit != AdSlotId()) return;
        displayed_ = true;
        OnAdFullScreenContentOpened(unit, info);
    });
    Listen(events.OnAdHiddenEvent, [this](const std::string& unit, const max::AdInfo& info) {
        if (inShow_) OnAdFullScreenContentClosed(unit, info);
    });
    Listen(events.OnAdDisplayFailedEvent,
           [this](const std::string& unit, const max::ErrorInfo& error, const max::AdInfo& info) {
               if (!inShow_ || unit != AdSlotId()) return;
               // Cleared before the handler runs, so code called from it finds the slot out of a
               // show.
               inShow_ = false;
               OnAdFullScreenContentFailed(unit, error, info);
           });
    Listen(events.OnAdClickedEvent, [this](const std::string& unit, const max::AdInfo& info) {
        if (inShow_) OnAdClicked(unit, info);
    });
    Listen(events.OnAdRevenuePaidEvent, [this](const std::string& unit, const max::AdInfo& info) {
        // Tests paid_ rather than inShow_, so revenue reported after the ad was hidden still
        // counts, once, until the next StartShow.
        if (paid_ || unit != AdSlotId()) return;
        paid_ = true;
        OnAdPaid(unit, info);
    });
}

void MaxFullScreenSlot::StartShow(std::function<void()> close) {
    onAdClose = std::move(close);
    inShow_ = true;
    displayed_ = false;
    paid_ = false;
    // Kept apart from loadedCreative_, which a load finishing during this show overwrites.
    shownCreative_ = loadedCreative_;
}

void MaxFullScreenSlot::OnAdFullScreenContentClosed(const std::string& unit, const max::AdInfo& info) {
    if (unit != AdSlotId()) return;
    inShow_ = false;
    MaxSlotBase::OnAdFullScreenContentClosed(unit, info);
}

}  // namespace vyn::api::ads
