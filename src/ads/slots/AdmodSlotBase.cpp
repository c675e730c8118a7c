/*
 * Turns AdMob reports into the slot's own events: the handlers write a log line, then call the
 * matching base method or callback. A load timeout goes through OnAdFailedToLoad as well, so it is
 * logged and ended like an SDK failure.
 */
#include "ads/slots/AdmodSlotBase.h"

#include <fmt/format.h>

namespace vyn::api::ads {

AdmodSlotBase::AdmodSlotBase(AdSlotFormat format, std::string adSlotId, bool enableLog)
    : AdSlot("Admob", format, std::move(adSlotId), enableLog) {}

// Code 3 with the message "No fill" gives "3_No fill". Null is accepted for failures that come
// without an error object.
std::string AdmodSlotBase::ErrorText(const platform::gma::AdError* error) {
    if (!error) return "UNKNOW";
    return fmt::format("{0}_{1}", static_cast<int>(error->code()), error->message());
}

void AdmodSlotBase::OnAdLoaded() {
    Log("OnAdLoaded.");
    LoadSucceeded();
}

void AdmodSlotBase::OnAdFailedToLoad(const std::string& errorText) {
    LogError("OnAdFailedToLoad errormsg=" + errorText);
    LoadFailed(errorText);
}

void AdmodSlotBase::OnAdFullScreenContentOpened() {
    Log("OnAdFullScreenContentOpened");
    ContentOpened();
}

void AdmodSlotBase::OnAdFullScreenContentClosed() {
    Log("OnAdFullScreenContentClosed");
    ContentClosed();
}

void AdmodSlotBase::OnAdFullScreenContentFailed(const platform::gma::AdError& error) {
    const std::string text = ErrorText(&error);
    LogError(fmt::format("OnAdFullScreenContentFailed error={0}", text));
    ContentFailed(text);
}

void AdmodSlotBase::OnAdPaid(const platform::gma::AdValue& value) {
    Log("OnAdPaid. (value: {0}", value.value_micros());
    // The placement is passed as a copy, so a callback that sets a new placement does not change
    // its own argument.
    Invoke(onAdPaid, value, AdType(), std::string(Placement()));
}

void AdmodSlotBase::OnAdClicked() {
    Log("OnAdClicked");
    Invoke(onAdClicked);
}

}  // namespace vyn::api::ads
