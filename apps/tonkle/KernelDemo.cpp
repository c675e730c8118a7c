/*
 * Runs the framework kernel on a headless host for a set time and prints a line whenever one of
 * its parts fires. Everything is queued before the first frame: tasks, a routine, a pause, a
 * network outage, a tween and a repeating event. The loop at the end then only steps the host, and
 * the prints come from callbacks inside those steps. Several callbacks hold references or pointers
 * to the function's locals, so those must stay in scope while the loop runs.
 */
#include "KernelDemo.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/tween/Tween.h"
#include "engine/world/GameObject.h"
#include "platform/reachability/sim/ReachabilitySim.h"

namespace tonkle_app {
namespace {

void Say(const std::string& what) {
    // Both clocks are printed because they part during the pause: the game clock stands still at
    // time scale 0 while the real one runs on.
    std::printf("[%6.2fs real, %6.2fs game] %s\n", engine::Time::realtimeSinceStartup(), engine::Time::time(),
                what.c_str());
    std::fflush(stdout);
}

struct OnDemoTick : vyn::observer::IEventParam {
    int count = 0;
};

struct Listener {
    void OnTick(const OnDemoTick& tick) { Say(fmt::format("event bus: OnDemoTick #{}", tick.count)); }
};

engine::Routine Countdown() {
    for (int i = 3; i > 0; --i) {
        // With a start at 0.2 s this prints 3, 2 and 1 at about 0.2, 0.7 and 1.2 s and is done
        // near 1.7 s, before the pause at 2 s.
        Say(fmt::format("routine: {}...", i));
        co_await engine::WaitForSeconds{0.5f};
    }
    Say("routine: done");
}

}  // namespace

int RunKernelDemo(double seconds, bool paced) {
    engine::HostConfig config;
    config.engine.application.dataPath = (std::filesystem::temp_directory_path() / "tonkle-demo").string();
    engine::HeadlessHost host(config);
    vyn::VynConfig::SetLogEnable(true);
    vyn::Excutor::Instance()->Preload();
    const auto network = platform::sim::ReachabilitySim::Install(platform::sim::ReachabilitySimSettings{});

    Listener listener;
    vyn::EventDispatcher::Instance()->AddListener(vyn::Listen<&Listener::OnTick>(&listener));

    Say("start: three tasks with no delay run on three consecutive frames");
    for (int i = 1; i <= 3; ++i)
        vyn::Excutor::Schedule([i] { Say(fmt::format("task {} (frame {})", i, engine::Time::frameCount())); },
                               0, false);
    vyn::Excutor::Schedule([] { Say("0.15 s later"); }, 0.15f, false);
    vyn::Excutor::Schedule(Countdown(), 0.2f, false);

    vyn::Excutor::Schedule(
        [] {
            Say("pausing the game (time scale 0); a 1 s real-time task is still due");
            engine::Time::SetTimeScale(0);
            // Scheduled from inside the pausing task, so its 1 s counts from the pause: paused at
            // about 2 s, resumed at about 3 s.
            vyn::Excutor::Schedule(
                [] {
                    Say("1 s real time passed while paused; resuming");
                    engine::Time::SetTimeScale(1);
                },
                1, false);
        },
        2, false);

    // Goes off before the task below is queued; with no delay, that task has nothing but the
    // network to wait for, which returns at 1.5 s.
    network->SetOnline(false);
    Say("network off; a task that needs the network is queued");
    vyn::Excutor::Schedule([] { Say("online: the held task ran"); }, 0, true);
    vyn::Excutor::Schedule(
        [network] {
            Say("network back on");
            network->SetOnline(true);
        },
        1.5f, false);

    float level = 0;
    engine::Tweens::Float([&] { return level; }, [&](float v) { level = v; }, 1, 1)
        .SetDelay(0.5f)
        .OnComplete([&] { Say(fmt::format("tween: level reached {:.1f}", level)); });

    int ticks = 0;
    auto* ticker = engine::GameObject::Create("ticker");
    auto* driver = ticker->AddComponent<engine::Component>();
    // The count is raised before the event is sent, so the first one carries 1.
    driver->InvokeRepeating(
        [&ticks] { vyn::EventDispatcher::Instance()->Dispatch(OnDemoTick{.count = ++ticks}); }, 1, 1);

    const auto frame = std::chrono::duration<double>(host.frameSeconds());
    auto next = std::chrono::steady_clock::now();
    while (engine::Time::realtimeSinceStartup() < seconds) {
        host.Step();
        if (!paced) continue;
        // Each deadline is counted from the previous deadline, not from the moment of waking, so
        // late wake-ups do not add up; after a slow frame the sleep returns at once until the loop
        // has caught up.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        std::this_thread::sleep_until(next);
    }
    Say(fmt::format("end after {} frames", engine::Time::frameCount()));
    platform::Reachability::Install(nullptr);
    return 0;
}

}  // namespace tonkle_app
