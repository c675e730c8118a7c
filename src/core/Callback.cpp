/*
 * Turns the timing fields into an engine timer once, at Start; the action list is read at each
 * firing.
 */
#include "core/Callback.h"

namespace vyn {

void Callback::Start() {
    if (loop) {
        InvokeRepeating([this] { Fire(); }, delayFirst, loopDuration);
    } else {
        Invoke([this] { Fire(); }, delayFirst);
    }
}

void Callback::Fire() {
    for (auto& action : callback)
        if (action) action();
}

}  // namespace vyn
