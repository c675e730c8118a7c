#pragma once
// What the AdMob banner and MREC slots share: the banner view they load into, its listener, and
// the showing flag. Each load creates a new view; reports of a view that was replaced or destroyed
// are ignored, and so is a load report of the current view once its load has answered (or timed
// out). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "ads/slots/AdmodSlotBase.h"

namespace vyn::api::ads {

class AdmobViewSlot : public AdmodSlotBase {
public:
    ~AdmobViewSlot() override;

    // A banner view exists.
    bool IsLoaded() const override { return view_ != nullptr; }
    bool IsShowing() const { return showing_; }

protected:
    using AdmodSlotBase::AdmodSlotBase;

    // Holds the new `view` with the slot's listeners and loads `request` into it: its load is the
    // awaited one.
    void LoadView(std::shared_ptr<platform::gma::AdView> view, const platform::gma::AdRequest& request);
    // Destroys and forgets the view; its load, if any, is not awaited any more.
    void DestroyView();
    platform::gma::AdView* View() const { return view_.get(); }

    // The current view's reports, on the main thread.
    virtual void OnViewLoaded() = 0;
    virtual void OnViewOpened() = 0;
    virtual void OnViewClosed() = 0;

    bool showing_ = false;

private:
    class Events;

    bool IsCurrent(std::uint64_t viewId) const { return viewId != 0 && viewId == viewId_; }
    void OnLoadAnswer(std::uint64_t viewId, const std::string* errorText);

    std::shared_ptr<platform::gma::AdView> view_;
    std::uint64_t viewId_ = 0;  // the number of the view's load
};

}  // namespace vyn::api::ads
