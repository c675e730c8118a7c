/*
 * Ties each banner view to the number of its load and drops reports of a view that is no longer
 * current. LoadView numbers the view, attaches one listener and starts the load; the listener
 * posts the reports to the main thread. Load answers must also pass EndLoad, while the other
 * reports need only IsCurrent. LoadView does not destroy the view it replaces, so the caller
 * removes it first with DestroyView.
 */
#include "ads/slots/AdmobViewSlot.h"

#include <utility>

namespace vyn::api::ads {

namespace gma = platform::gma;

// The listener of one view: hands its reports, tagged with the view's number, to the main thread.
class AdmobViewSlot::Events final : public gma::AdListener, public gma::PaidEventListener {
public:
    Events(std::weak_ptr<Life> life, AdmobViewSlot* slot, std::uint64_t viewId)
        : life_(std::move(life)), slot_(slot), viewId_(viewId) {}

    void OnAdLoaded() override {
        HandOver(life_, [slot = slot_, id = viewId_] { slot->OnLoadAnswer(id, nullptr); });
    }
    void OnAdFailedToLoad(const gma::LoadAdError& error) override {
        // The text is built during the SDK's call, because `error` is only a reference.
        HandOver(life_,
                 [slot = slot_, id = viewId_, text = ErrorText(&error)] { slot->OnLoadAnswer(id, &text); });
    }
    void OnAdOpened() override {
        HandOver(life_, [slot = slot_, id = viewId_] {
            // Checked when the task runs, not when the SDK reports, as the view may be replaced in
            // between.
            if (slot->IsCurrent(id)) slot->OnViewOpened();
        });
    }
    void OnAdClosed() override {
        HandOver(life_, [slot = slot_, id = viewId_] {
            if (slot->IsCurrent(id)) slot->OnViewClosed();
        });
    }
    void OnAdClicked() override {
        HandOver(life_, [slot = slot_, id = viewId_] {
            if (slot->IsCurrent(id)) slot->OnAdClicked();
        });
    }
    void OnPaidEvent(const gma::AdValue& value) override {
        HandOver(life_, [slot = slot_, id = viewId_, value] {
            if (slot->IsCurrent(id)) slot->OnAdPaid(value);
        });
    }

private:
    const std::weak_ptr<Life> life_;
    AdmobViewSlot* const slot_;  // used on the main thread only, while life_ says it lives
    const std::uint64_t viewId_;
};

AdmobViewSlot::~AdmobViewSlot() {
    if (view_) view_->Destroy();
}

void AdmobViewSlot::LoadView(std::shared_ptr<gma::AdView> view, const gma::AdRequest& request) {
    view_ = std::move(view);
    viewId_ = BeginLoad();
    const auto events = std::make_shared<Events>(LifeHandle(), this, viewId_);
    view_->SetAdListener(events);
    view_->SetPaidEventListener(events);
    // Comes last, so the listeners are in place before an answer can arrive.
    view_->LoadAd(request);
}

void AdmobViewSlot::DestroyView() {
    if (!view_) return;
    // Needs viewId_, so it runs before the number is cleared.
    EndLoad(viewId_);  // its load, if still awaited, will not answer
    std::exchange(view_, nullptr)->Destroy();
    viewId_ = 0;
}

void AdmobViewSlot::OnLoadAnswer(std::uint64_t viewId, const std::string* errorText) {
    // A null errorText means success. IsCurrent is asked first, so a replaced view's report does
    // not reach EndLoad.
    if (!IsCurrent(viewId) || !EndLoad(viewId)) return;
    if (errorText) {
        OnAdFailedToLoad(*errorText);
        return;
    }
    OnViewLoaded();
}

}  // namespace vyn::api::ads
