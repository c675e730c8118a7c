/*
 * Carries a slot through its cycle of loads and shows. Request schedules the subclass's DoRequest,
 * BeginLoad and EndLoad pair a load with its one accepted answer, and the Content steps report a
 * show and lead to the next load through NewRequest. Because a callback may destroy the slot,
 * these steps return as soon as Invoke reports that.
 */
#include "ads/slots/AdSlot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace vyn::api::ads {

AdSlot::AdSlot(std::string sponsor, AdSlotFormat format, std::string adSlotId, bool enableLog)
    : sponsor_(std::move(sponsor)), format_(format), adSlotId_(std::move(adSlotId)), enableLog_(enableLog) {
    if (adSlotId_.empty()) LogError("slot id was empty!");
}

AdSlot::~AdSlot() {
    life_->alive = false;
}

void AdSlot::Log(std::string_view message) const {
    if (!enableLog_) return;
    engine::Log::Info(fmt::format("[Ads.{0}.{1}] {2}", sponsor_, ToString(AdType()), message));
}

void AdSlot::LogError(std::string_view message) const {
    engine::Log::Error(fmt::format("[Ads.{0}.{1}] {2}", sponsor_, ToString(AdType()), message));
}

void AdSlot::SetAutoRequest(bool value) {
    autoRequest_ = value;
    Log("AutoRequest={0}", value);
}

void AdSlot::SetPlacement(const std::string& value) {
    if (!value.empty()) placement_ = value;
}

float AdSlot::RetryDelayTime() const {
    // Retry counts 0, 1, 3 and 6 give 1, 2, 8 and 64 seconds; the clamp keeps 9 at 64 too.
    return std::exp2(static_cast<float>(std::clamp(retryCount_, 0, 6)));
}

void AdSlot::Request() {
    if (isRequesting_ || adSlotId_.empty()) return;
    const float delay = RetryDelayTime();
    // Set before the delay starts, so that a second Request during the wait returns early.
    isRequesting_ = true;
    Log("Request after {0}s, retry={1}", delay, retryCount_);
    Post([this] { DoRequest(); }, delay, true);
}

bool AdSlot::IsAvailable() {
    if (!IsLoaded() && autoRequest_) Request();
    return IsLoaded();
}

void AdSlot::NewRequest(bool closeAd) {
    if (autoRequest_) {
        Request();
        return;
    }
    // The placement is copied because the callback may replace it or destroy the slot.
    Invoke(onNewRequest, closeAd, std::string(placement_));
}

void AdSlot::SafeCallback(std::function<void()> action) const {
    if (!action) return;
    Post(std::move(action), 0, false);
}

bool AdSlot::RunClose() {
    // Cleared before the call, so that a new onAdClose set by the callback itself is kept.
    const std::function<void()> close = std::exchange(onAdClose, nullptr);
    return Invoke(close);
}

std::uint64_t AdSlot::BeginLoad() {
    const std::uint64_t load = ++lastLoad_;
    awaitedLoad_ = load;
    Post(
        [this, load] {
            // The timer is not cancelled: once load 2 is awaited, the timer of load 1 finds
            // another number and does nothing.
            if (EndLoad(load)) OnLoadTimedOut();
        },
        kLoadTimeoutSeconds, false);
    return load;
}

bool AdSlot::EndLoad(std::uint64_t load) {
    // Zero means that nothing is awaited; without this test, EndLoad() would compare 0 with 0 and
    // succeed.
    if (load == 0 || load != awaitedLoad_) return false;
    awaitedLoad_ = 0;
    return true;
}

bool AdSlot::EndLoad() {
    return EndLoad(awaitedLoad_);
}

void AdSlot::LoadSucceeded() {
    retryCount_ = 0;
    isRequesting_ = false;
    SafeCallback(onAdLoaded);
}

void AdSlot::LoadFailed(const std::string& errorText) {
    isRequesting_ = false;
    // Counted before NewRequest, so the first failure already waits 2 seconds.
    ++retryCount_;
    if (!Invoke(onAdFailedToLoad, AdType(), errorText)) return;
    NewRequest(false);
}

void AdSlot::ContentOpened() {
    Invoke(onAdDisplayed);
}

void AdSlot::ContentClosed() {
    if (!RunClose()) return;
    NewRequest(true);
}

void AdSlot::ContentFailed(const std::string& errorText) {
    if (!Invoke(onAdFailedToShow, AdType(), errorText)) return;
    if (!RunClose()) return;
    NewRequest(false);
}

}  // namespace vyn::api::ads
