/*
 * Routes the SDK's events to the slot's virtual handlers and from there to the shared slot logic.
 * Listen moves each event to the main thread, TakeLoadAnswer filters the load answers, and the
 * handlers drop other units before they report success, failure, opening or closing. Derived slots
 * override a handler to add their own state and then call the base one.
 */
#include "ads/slots/MaxSlotBase.h"

#include <fmt/format.h>

namespace vyn::api::ads {

namespace max = platform::max;

MaxSlotBase::MaxSlotBase(AdSlotFormat format, std::string adSlotId, bool enableLog)
    : AdSlot("Max", format, std::move(adSlotId), enableLog) {}

MaxSlotBase::~MaxSlotBase() {
    // The stored functions hold references to the SDK's events. sdk_ is a member and is released
    // only after this body, so the slot's hold on the SDK lasts through the loop.
    for (const auto& unsubscribe : unsubscribe_)
        unsubscribe();
}

std::string MaxSlotBase::ErrorText(const max::ErrorInfo& error) {
    return fmt::format("{0}_{1}", max::ToString(error.Code), error.Message);
}

bool MaxSlotBase::TakeLoadAnswer(const std::string& unit) {
    // The order matters: EndLoad runs only for the slot's own unit, so an answer for another unit
    // cannot end the load this slot awaits.
    return unit != AdSlotId() || EndLoad();
}

// Expanded and collapsed take the same handlers as a full-screen ad's opening and closing. The
// calls are virtual, so a derived slot's override runs first.
void MaxSlotBase::ListenAdView(max::AdViewCallbacks& events) {
    Listen(events.OnAdLoadedEvent, [this](const std::string& unit, const max::AdInfo& info) {
        if (TakeLoadAnswer(unit)) OnAdLoaded(unit, info);
    });
    Listen(events.OnAdLoadFailedEvent, [this](const std::string& unit, const max::ErrorInfo& error) {
        if (TakeLoadAnswer(unit)) OnAdFailedToLoad(unit, ErrorText(error));
    });
    Listen(events.OnAdClickedEvent,
           [this](const std::string& unit, const max::AdInfo& info) { OnAdClicked(unit, info); });
    Listen(events.OnAdRevenuePaidEvent,
           [this](const std::string& unit, const max::AdInfo& info) { OnAdPaid(unit, info); });
    Listen(events.OnAdExpandedEvent, [this](const std::string& unit, const max::AdInfo& info) {
        OnAdFullScreenContentOpened(unit, info);
    });
    Listen(events.OnAdCollapsedEvent, [this](const std::string& unit, const max::AdInfo& info) {
        OnAdFullScreenContentClosed(unit, info);
    });
}

void MaxSlotBase::OnAdLoaded(const std::string& unit, const max::AdInfo& info) {
    if (unit != AdSlotId()) return;
    Log("OnAdLoaded unitId={0} adInfo={1}.", unit, info.ToString());
    LoadSucceeded();
}

// A timed-out load arrives here too, through OnLoadTimedOut with the slot's own unit, so both
// kinds of failure end in LoadFailed.
void MaxSlotBase::OnAdFailedToLoad(const std::string& unit, const std::string& errorText) {
    if (unit != AdSlotId()) return;
    LogError("OnAdFailedToLoad unitId=" + unit + " errormsg=" + errorText);
    LoadFailed(errorText);
}

void MaxSlotBase::OnAdFullScreenContentOpened(const std::string& unit, const max::AdInfo&) {
    if (unit != AdSlotId()) return;
    Log("OnAdFullScreenContentOpened placement={0}", Placement());
    ContentOpened();
}

void MaxSlotBase::OnAdFullScreenContentClosed(const std::string& unit, const max::AdInfo&) {
    if (unit != AdSlotId()) return;
    Log("OnAdFullScreenContentClosed placement={0}", Placement());
    ContentClosed();
}

void MaxSlotBase::OnAdFullScreenContentFailed(const std::string& unit, const max::ErrorInfo& error,
                                              const max::AdInfo& info) {
    if (unit != AdSlotId()) return;
    // Built once, so the log and ContentFailed get the same text.
    const std::string text = ErrorText(error);
    LogError(fmt::format("OnAdFullScreenContentFailed unitId={0} error={1} adInfo={2}", unit, text,
                         info.ToString()));
    ContentFailed(text);
}

void MaxSlotBase::OnAdPaid(const std::string& unit, const max::AdInfo& info) {
    if (unit != AdSlotId()) return;
    Log("OnAdPaid. (value: {0}", info.Revenue);
    // The placement goes out as a separate string, independent of the slot's own, which a later
    // show replaces.
    Invoke(onAdPaid, info, AdType(), std::string(Placement()));
}

void MaxSlotBase::OnAdClicked(const std::string&, const max::AdInfo&) {
    Log("OnAdClicked placement={0}", Placement());
    Invoke(onAdClicked);
}

}  // namespace vyn::api::ads
