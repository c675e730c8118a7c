#pragma once
// The popup that announces a forced interstitial ("ad break"): with an interstitial ready it
// shows, counts 3, 2, 1 a second of game clock apart and then asks the ad manager for the
// interstitial (forced past its capping rules); it hides when the interstitial closes, or at once
// when none could be shown. Without an interstitial ready it shows nothing and runs the callback
// at once. The callback runs exactly once: a countdown cut short (the popup hidden or destroyed
// before the interstitial was asked for) runs it then. Main thread only.
#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "engine/world/Component.h"
#include "engine/world/Object.h"

namespace vyn {

class AdBreakPopup : public engine::Component {
public:
    static constexpr int MaxCountdown = 3;

    engine::Ref<engine::Text> countdownText;  // may be absent

    void Show(const std::string& placement, std::function<void()> callback);
    void Hide();

protected:
    void OnDisable() override;

private:
    void CountdownStep();
    // Ends a countdown that has not reached the interstitial: its caller's callback runs now.
    void AbandonCountdown();

    std::string placement;
    std::function<void()> callback;  // the caller's callback, then Hide()
    std::function<void()> callerCallback_;
    int timer = 0;
    bool counting_ = false;  // the interstitial has not been asked for yet
};

}  // namespace vyn
