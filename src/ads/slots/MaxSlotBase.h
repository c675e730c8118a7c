#pragma once
// The base of the AppLovin MAX slots: the MAX forms of the load answers and of the full-screen
// callbacks, revenue as the SDK's ad information, and the subscriptions to the SDK's per-format
// events. The SDK raises each event for every unit of the format, so the handlers ignore other
// units, except the clicks, the rewards and what the banner, MREC and interstitial slots add to
// their loaded and closed handlers; a load answer of the slot's own unit is taken only while a
// load is awaited. MAX answers name the unit but not the load, so an answer that comes after its
// load timed out counts for the retry's load when that one is awaited. Main thread only; see
// AdSlot for the hand-over of SDK events.
//
// NOTE: its destructor unsubscribes from the SDK's events, which waits for an event being raised
// on the SDK thread; that raise only hands over to the scheduler, which never waits for the main
// thread, so a slot may be destroyed anywhere on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ads/slots/AdSlot.h"
#include "platform/ads/max/MaxSdk.h"

namespace vyn::api::ads {

class MaxSlotBase : public AdSlot {
public:
    ~MaxSlotBase() override;

    std::function<void(const platform::max::AdInfo&, AdSlotFormat, const std::string& placement)> onAdPaid;

    // "{code name}_{message}" of the SDK's error.
    static std::string ErrorText(const platform::max::ErrorInfo& error);

protected:
    MaxSlotBase(AdSlotFormat format, std::string adSlotId, bool enableLog);

    // The SDK the slot was created with and subscribed to.
    platform::max::MaxSdk& Sdk() const { return *sdk_; }

    // Handlers of the SDK's events, on the main thread.
    virtual void OnAdLoaded(const std::string& unit, const platform::max::AdInfo& info);
    virtual void OnAdFailedToLoad(const std::string& unit, const std::string& errorText);
    virtual void OnAdFullScreenContentOpened(const std::string& unit, const platform::max::AdInfo& info);
    virtual void OnAdFullScreenContentClosed(const std::string& unit, const platform::max::AdInfo& info);
    virtual void OnAdPaid(const std::string& unit, const platform::max::AdInfo& info);
    virtual void OnAdClicked(const std::string& unit, const platform::max::AdInfo& info);
    void OnAdFullScreenContentFailed(const std::string& unit, const platform::max::ErrorInfo& error,
                                     const platform::max::AdInfo& info);

    void OnLoadTimedOut() override { OnAdFailedToLoad(AdSlotId(), kLoadTimeoutError); }

    // Whether a load answer of `unit` goes on to the handlers: another unit's always (the handlers
    // decide), the slot's own only as the answer of the awaited load.
    bool TakeLoadAnswer(const std::string& unit);

    // Subscribes to an SDK event for the slot's life: `handler` runs on the main thread with the
    // event's arguments (copied on the SDK thread), while the slot lives.
    template <class... Args, class Handler>
    void Listen(platform::max::MaxEvent<Args...>& event, Handler handler) {
        const auto token = event.Subscribe([life = LifeHandle(), handler](Args... args) {
            HandOver(life, [handler, values = std::tuple<std::decay_t<Args>...>(args...)] {
                std::apply(handler, values);
            });
        });
        unsubscribe_.push_back([&event, token] { event.Unsubscribe(token); });
    }
    // The banner and MREC events: loaded, load failed, clicked, revenue paid, expanded (opened)
    // and collapsed (closed).
    void ListenAdView(platform::max::AdViewCallbacks& events);

private:
    std::shared_ptr<platform::max::MaxSdk> sdk_ = platform::max::MaxSdk::Get();
    std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace vyn::api::ads
