#pragma once
// The rating prompt, in its first form: the scene transition offers it after a won level, which
// nothing reports as won yet, so it never shows. The rating work completes it (the popup, its
// remote switches and the store's review flow). Main thread only.
#include <functional>

namespace vyn {

class RatePopup {
public:
    // Calls `onClosed` at once: there is no popup to show yet.
    static void ShowIfAvailable(std::function<void()> onClosed, bool force) {
        (void)force;
        if (onClosed) onClosed();
    }
};

}  // namespace vyn
