/*
 * Ties an MREC to the element's active time. Enabling subscribes to the display signal, requests
 * the MREC and hooks the enclosing frame's hide list; the signal then sizes the element. Disabling
 * undoes both hooks and hides what was displayed, with mrecDisplayed remembering whether there is
 * something to hide.
 */
#include "ui/ads/MRecAdsPlacement.h"

#include <optional>

#include <fmt/format.h>

#include "ads/AdsManager.h"
#include "core/Logs.h"
#include "core/events/Listener.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/world/GameObject.h"
#include "ui/UiFind.h"

namespace vyn::api::ads {

void MRecAdsPlacement::OnEnable() {
    if (hideOnEnable) SetSize({0, 0});
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    engine::Ref<MRecAdsPlacement> self(this);
    // Subscribed before the request, so a display signalled during ShowMRec is not missed.
    mrecDisplayed_ = ads->onMRecDisplayed.Subscribe([self] {
        if (self) self->OnMRecDisplayed();
    });
    ads->ShowMRec(placement, 0, std::nullopt);
    myFrame = FindInParents<Frame>(transform());
    if (!myFrame) return;
    myFrame->onHideTrigger.Add(Listen<&MRecAdsPlacement::HideMRec>(this));
    Logs::Log(fmt::format("MRec on frame={0}", myFrame->gameObject().name()));
}

void MRecAdsPlacement::OnMRecDisplayed() {
    mrecDisplayed = true;
    AdsManager* ads = AdsManager::Instance();
    // Without a manager the size is zero and the element collapses.
    const engine::Vector2 size = ads ? ads->GetMRecSizeEstimate() : engine::Vector2{};
    SetSize(size);
    if (engine::Transform* parent = transform().parent()) {
        if (auto* layout = FindInParents<engine::GridLayoutGroup>(*parent); layout && layout->enabled()) {
            // Switching the group off and on makes it lay out its children again with the new
            // size; a group that was already disabled is left so.
            layout->SetEnabled(false);
            layout->SetEnabled(true);
        }
    }
    Logs::Log(fmt::format("MRecAdsPlacement displayed placement={0}, size={1}px", placement,
                          fmt::format("({}, {})", size.x, size.y)));
}

void MRecAdsPlacement::HideMRec() {
    if (mrecDisplayed && AdsManager::Initialized()) AdsManager::Instance()->HideMRec();
    // Cleared so that a frame hide followed by a disable asks the manager to hide only once.
    mrecDisplayed = false;
}

void MRecAdsPlacement::OnDisable() {
    // The frame's list holds this component by address: it is taken off whether or not the
    // manager still exists.
    mrecDisplayed_.Disconnect();
    if (myFrame) myFrame->onHideTrigger.Remove(Listen<&MRecAdsPlacement::HideMRec>(this));
    HideMRec();
}

void MRecAdsPlacement::SetSize(engine::Vector2 size) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&transform());
    if (!rect) return;
    rect->SetSizeWithCurrentAnchors(0, size.x);
    rect->SetSizeWithCurrentAnchors(1, size.y);
}

}  // namespace vyn::api::ads
