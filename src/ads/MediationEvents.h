#pragma once
// The class-wide events of a mediation adapter, with the same names and arguments on both
// networks so that the ad manager handles them alike; only the paid value differs (AdMob's ad
// value, MAX's ad information). Subscribing returns a connection that unsubscribes when dropped.
// Main thread only.
#include <string>

#include "core/AdSlotFormat.h"
#include "core/Mediation.h"
#include "engine/core/Signal.h"

namespace vyn::api::ads {

template <class PaidValue>
struct MediationEvents {
    using NetworkEvent = engine::Signal<Mediation>;
    using NewRequestEvent = engine::Signal<Mediation, const std::string&>;
    using FailureEvent = engine::Signal<AdSlotFormat, const std::string&>;

    engine::Signal<Mediation, float> onBannerChanged;  // the banner's new height in pixels
    NewRequestEvent onBannerNewRequest;
    NetworkEvent onBannerDisplayed;
    engine::Signal<> onAdClicked;  // a banner or MREC was clicked
    NetworkEvent onMRecDisplayed;
    NewRequestEvent onMRecNewRequest;
    engine::Signal<> onRewardInterLoaded;
    NetworkEvent onRewardInterDisplayed;
    FailureEvent onRewardInterFailedToLoad;
    engine::Signal<> onRewardVideoLoaded;
    NetworkEvent onRewardVideoDisplayed;
    FailureEvent onRewardVideoFailedToLoad;
    NewRequestEvent onRewardVideoNewRequest;
    engine::Signal<> onInterLoaded;
    NetworkEvent onInterDisplayed;
    NetworkEvent onInterClosed;
    engine::Signal<> onInterClicked;
    FailureEvent onInterFailedToLoad;
    NewRequestEvent onInterNewRequest;
    engine::Signal<> onAOALoaded;
    NetworkEvent onAOADisplayed;
    FailureEvent onAdFailedToLoad;  // banner, MREC or app-open
    FailureEvent onAdFailedToShow;  // app-open, interstitial, rewarded video or rewarded interstitial
    engine::Signal<const PaidValue&, AdSlotFormat, const std::string&> onAdPaid;
};

}  // namespace vyn::api::ads
