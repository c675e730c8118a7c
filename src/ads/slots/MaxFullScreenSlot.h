#pragma once
// What the MAX full-screen slots share (app-open, interstitial, rewarded): the show under way and
// the guards on the SDK's show events. A show runs from the SDK show until the unit's hidden or
// display-failed event; per show, displayed and revenue count once and the close callback runs
// once, and show events outside a show are ignored. The events name the unit but not the show: a
// show is taken to be of the ad the unit last reported loaded, and a reward that carries another
// ad's creative (a repeat of the previous show's) is not the show's. A new slot object cannot tell
// the events of its unit's earlier show, still on their way, from its own show's: it has heard of
// no ad to tell them by. Main thread only.
#include <functional>
#include <string>

#include "ads/slots/MaxSlotBase.h"

namespace vyn::api::ads {

class MaxFullScreenSlot : public MaxSlotBase {
public:
    // Full-screen ads have nothing to hide.
    void Hide() override {}
    // Nothing to destroy: the SDK keeps full-screen ads by unit.
    void Destroy() override {}

protected:
    using MaxSlotBase::MaxSlotBase;

    // The format's events: loaded, load failed, displayed, hidden, display failed, clicked, paid.
    void ListenFullScreen(platform::max::FullScreenAdCallbacks& events);

    bool InShow() const { return inShow_; }
    // A show of the slot's unit starts now with its close callback (the caller then asks the SDK).
    void StartShow(std::function<void()> close);
    // Whether an event's ad can be the one of the show under way: the ad loaded last, when the
    // slot heard of one.
    bool OfShownAd(const platform::max::AdInfo& info) const {
        return shownCreative_.empty() || info.CreativeIdentifier == shownCreative_;
    }

    // Ends the show of the slot's own unit, then the ordinary close.
    void OnAdFullScreenContentClosed(const std::string& unit, const platform::max::AdInfo& info) override;

private:
    bool inShow_ = false;
    bool displayed_ = false;
    bool paid_ = true;            // no revenue before the first show
    std::string loadedCreative_;  // of the unit's ad loaded last; empty: none heard of
    std::string shownCreative_;   // of the ad of the show under way, as far as the slot knows
};

}  // namespace vyn::api::ads
