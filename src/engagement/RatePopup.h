#pragma once
// The rating prompt: a persistent singleton made from the template at "RatePopup/RatePopup"
// (DefaultTemplate builds one); the start-up code creates it five seconds after launch, and the
// scene transition offers it after a won level (none is reported as won). It has no popup and no
// store review flow: it never shows and closes at once. Main thread only.
#include <functional>

#include "core/SingletonBehaviour.h"
#include "engine/world/Template.h"

namespace vyn {

class RatePopup : public SingletonBehaviourResourcesDontDestroy<RatePopup> {
public:
    // An object holding the component alone.
    static engine::TemplateRef DefaultTemplate();

    // Calls `onClosed` at once: there is no popup to show.
    static void ShowIfAvailable(std::function<void()> onClosed, bool force) {
        (void)force;
        if (onClosed) onClosed();
    }

protected:
    void OnAwake() override {}
};

}  // namespace vyn
