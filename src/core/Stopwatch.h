#pragma once
// A stopwatch on the engine's real-time clock (the host's clock: real on the desktop, virtual in
// headless runs, so a measured time repeats exactly there). Starting it again after a stop
// continues the accumulated time; Restart begins from zero. A value type. Main thread only.
#include <cstdint>

#include "engine/core/Time.h"

namespace vyn {

class Stopwatch {
public:
    void Start() {
        if (running_) return;
        running_ = true;
        startedAt_ = engine::Time::realtimeAsDouble();
    }
    void Stop() {
        if (!running_) return;
        accumulated_ += engine::Time::realtimeAsDouble() - startedAt_;
        running_ = false;
    }
    void Restart() {
        accumulated_ = 0;
        running_ = false;
        Start();
    }
    bool IsRunning() const { return running_; }
    double ElapsedSeconds() const {
        return running_ ? accumulated_ + engine::Time::realtimeAsDouble() - startedAt_ : accumulated_;
    }
    std::int64_t ElapsedMilliseconds() const { return static_cast<std::int64_t>(ElapsedSeconds() * 1000); }

private:
    double accumulated_ = 0;
    double startedAt_ = 0;
    bool running_ = false;
};

}  // namespace vyn
