#pragma once
// Cached wait objects: one per duration, created on first use and kept for the process.
// Main thread only.
#include "engine/world/Routine.h"

namespace vyn {

class Yielder {
public:
    // Game time (stops while the time scale is 0).
    static const engine::WaitForSeconds& Wait(float seconds);
    static const engine::WaitForSecondsRealtime& WaitRealtime(float seconds);
    static const engine::WaitForSeconds& WaitForMiliseconds(int miliseconds);
    static const engine::WaitForEndOfFrame& WaitForEndOfFrame();
    static const engine::WaitForFixedUpdate& WaitForFixedUpdate();
};

}  // namespace vyn
