#pragma once
// A simulator's own thread, on which it answers as the real SDK answers on its threads. Jobs run
// one at a time in the order of their due times on the simulator's clock (in the order they were
// posted when the times are equal). The clock is real time, or in manual mode a clock that only
// the test moves (Advance), so that a test decides when each answer comes: in manual mode a job
// runs only inside an Advance, also one that is already due.
// Any thread; Advance not on the simulator's own thread.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace platform::sim {

class SimThread {
public:
    using Duration = std::chrono::nanoseconds;

    explicit SimThread(bool manual);
    // Drops the jobs not yet run, lets a running one finish and joins. Run on the simulator's own
    // thread (a job dropped the simulator's last owner), it lets the thread go instead, and the
    // thread ends when that job returns, touching nothing of the simulator.
    ~SimThread();
    SimThread(const SimThread&) = delete;  // deleted on purpose: owns a thread
    SimThread& operator=(const SimThread&) = delete;

    // Runs `job` once the clock has moved on by `delay`. A job that throws is logged.
    void Post(Duration delay, std::function<void()> job);
    // Manual mode: moves the clock on by `step` and returns once every job due by then has run,
    // also the ones those jobs post for that time. Each job runs with the clock at its own due
    // time, so a job that posts another times it from there. Logged and ignored in real time.
    void Advance(Duration step = Duration::zero());
    // The simulator's wall clock: the system clock, or in manual mode the system clock of the
    // start plus every step so far.
    std::chrono::system_clock::time_point Now() const;
    bool manual() const { return manual_; }

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    bool manual_;
    std::chrono::system_clock::time_point startWall_;
    std::shared_ptr<State> state_;  // shared with the thread, which may outlive this object
    std::thread thread_;
};

}  // namespace platform::sim
