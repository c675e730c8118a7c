#pragma once
// The base of the AdMob slots (Google Mobile Ads): the AdMob forms of the load answers and of the
// full-screen callbacks, revenue as the SDK's paid value, and the SDK's load request. The SDK
// reports per ad object (and per banner view); what an object reports after it was replaced or
// destroyed is ignored. Main thread only; see AdSlot for the hand-over of SDK callbacks.
#include <memory>
#include <string>

#include "ads/slots/AdSlot.h"
#include "platform/ads/gma/MobileAds.h"

namespace vyn::api::ads {

class AdmodSlotBase : public AdSlot {
public:
    std::function<void(const platform::gma::AdValue&, AdSlotFormat, const std::string& placement)> onAdPaid;

    // A new, empty load request.
    static platform::gma::AdRequest CreateAdRequest() { return {}; }
    // "{code}_{message}" of the SDK's error, or "UNKNOW" without one.
    static std::string ErrorText(const platform::gma::AdError* error);

protected:
    AdmodSlotBase(AdSlotFormat format, std::string adSlotId, bool enableLog);

    // The SDK the slot was created with.
    platform::gma::MobileAds& Sdk() const { return *sdk_; }

    // Handlers of the SDK's callbacks, on the main thread.
    virtual void OnAdLoaded();
    virtual void OnAdFailedToLoad(const std::string& errorText);
    virtual void OnAdFullScreenContentOpened();
    virtual void OnAdFullScreenContentClosed();
    virtual void OnAdPaid(const platform::gma::AdValue& value);
    virtual void OnAdClicked();
    void OnAdFullScreenContentFailed(const platform::gma::AdError& error);

    void OnLoadTimedOut() override { OnAdFailedToLoad(kLoadTimeoutError); }

private:
    std::shared_ptr<platform::gma::MobileAds> sdk_ = platform::gma::MobileAds::Get();
};

}  // namespace vyn::api::ads
