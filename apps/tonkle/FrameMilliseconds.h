#pragma once
// The whole milliseconds of virtual time each headless frame moves a simulator's manual clock on:
// the frame's unscaled time, with the remainders below a millisecond carried to the next frame so
// that the simulator's clock keeps up with the engine's. Main thread only.
#include <chrono>

#include "engine/core/Time.h"

namespace tonkle_app {

class FrameMilliseconds {
public:
    // The step for the frame that is running now.
    std::chrono::milliseconds Next() {
        pending_ += std::chrono::duration<double, std::milli>(engine::Time::unscaledDeltaTime() * 1000.0);
        const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(pending_);
        pending_ -= step;
        return step;
    }

private:
    std::chrono::duration<double, std::milli> pending_{0};
};

}  // namespace tonkle_app
