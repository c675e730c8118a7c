#pragma once
// The rating prompt. The scene transition offers it after a won level (none is reported as won).
// It has no popup and no store review flow: it never shows and closes at once. Main thread only.
#include <functional>

namespace vyn {

class RatePopup {
public:
    // Calls `onClosed` at once: there is no popup to show.
    static void ShowIfAvailable(std::function<void()> onClosed, bool force) {
        (void)force;
        if (onClosed) onClosed();
    }
};

}  // namespace vyn
