// The kernel's hot paths against baselines measured in the same run:
//   dispatch of one event to 8 listeners      vs 8 direct calls of the same functions, and vs a
//                                             plain loop over 8 std::function callables
//   one headless frame, 1,000 empty Updates   vs a plain loop of 1,000 virtual calls
//   Schedule from 4 producer threads          (enqueues per second; the main thread drains)
// Ratios are printed at the end; they are measurements, not pass/fail checks.
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sched.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchResults.h"
#include "core/Excutor.h"
#include "core/events/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/world/GameObject.h"

// Counts heap allocations so that the dispatch benchmark can report allocations per dispatch.
static std::atomic<long long> allocations{0};
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

engine::HostConfig QuietConfig() {
    engine::HostConfig config;
    config.engine.application.dataPath = "/tmp/tonkle-bench";
    return config;
}

struct OnPing : vyn::observer::IEventParam {
    int value = 0;
};

struct Sink {
    long long total = 0;
    void OnPing(const ::OnPing& e) { total += e.value; }
};

// Dispatch of one event to `listeners` listeners.
void BM_DispatchListeners(benchmark::State& state) {
    engine::HeadlessHost host(QuietConfig());
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    auto* bus = vyn::EventDispatcher::Instance();
    for (auto& sink : sinks)
        bus->AddListener(vyn::Listen<&Sink::OnPing>(&sink));
    OnPing ping{.value = 1};
    const long long before = allocations.load();
    for (auto _ : state) {
        bus->Dispatch(ping);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/dispatch"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispatchListeners)->ArgName("listeners")->Arg(8)->Arg(16);

void BM_DirectCalls(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    // The same callables the bus holds, called directly through their function pointers.
    std::vector<vyn::Listener<const OnPing&>> calls;
    for (auto& sink : sinks)
        calls.push_back(vyn::Listen<&Sink::OnPing>(&sink));
    OnPing ping{.value = 1};
    for (auto _ : state) {
        for (auto& call : calls)
            call(ping);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCalls)->ArgName("listeners")->Arg(8)->Arg(16);

// What a hand-written observer list costs: a vector of std::function, each calling one sink.
void BM_FunctionLoop(benchmark::State& state) {
    std::vector<Sink> sinks(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(const OnPing&)>> calls;
    for (auto& sink : sinks)
        calls.emplace_back([&sink](const OnPing& e) { sink.OnPing(e); });
    OnPing ping{.value = 1};
    for (auto _ : state) {
        for (auto& call : calls)
            call(ping);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FunctionLoop)->ArgName("listeners")->Arg(8)->Arg(16);

class Empty : public engine::Component {
protected:
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_FrameWith1000Updates(benchmark::State& state) {
    engine::HeadlessHost host(QuietConfig());
    for (int i = 0; i < 1000; ++i)
        engine::GameObject::Create("c")->AddComponent<Empty>();
    host.StepFrames(3);  // everything started, hook-less components dropped from the lists
    for (auto _ : state)
        host.Step();
}
BENCHMARK(BM_FrameWith1000Updates);

void BM_EmptyFrame(benchmark::State& state) {
    engine::HeadlessHost host(QuietConfig());
    host.StepFrames(3);
    for (auto _ : state)
        host.Step();
}
BENCHMARK(BM_EmptyFrame);

struct Base {
    virtual ~Base() = default;
    virtual void Update() = 0;
};
struct Derived : Base {
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_Plain1000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < 1000; ++i)
        objects.push_back(std::make_unique<Derived>());
    std::vector<Base*> list;
    for (auto& o : objects)
        list.push_back(o.get());
    for (auto _ : state)
        for (Base* b : list)
            b->Update();
}
BENCHMARK(BM_Plain1000VirtualCalls);

// The same loop over objects of a component's size that lie among other allocations, as scene
// objects do: it tells the loop's cost apart from the cost of touching scattered memory.
struct Padded : Base {
    char payload[96];
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_Scattered1000VirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objects;
    std::vector<std::unique_ptr<char[]>> between;
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(std::make_unique<Padded>());
        for (int k = 0; k < 4; ++k)
            between.push_back(std::make_unique<char[]>(120));
    }
    std::vector<Base*> list;
    for (auto& o : objects)
        list.push_back(o.get());
    for (auto _ : state)
        for (Base* b : list)
            b->Update();
}
BENCHMARK(BM_Scattered1000VirtualCalls);

// Pins the calling thread to `core`; false where the system does not allow it.
bool PinToCore(unsigned core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

// Four threads hand tasks to the main thread at once: all on one core (their turns on the
// scheduler's lock never overlap) or each on a core of its own (they contend for it).
void BM_Schedule4Producers(benchmark::State& state) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 250000;
    const bool separateCores = state.range(0) != 0;
    if (separateCores && std::thread::hardware_concurrency() < kProducers) {
        state.SkipWithError("fewer cores than producers");
        return;
    }
    engine::HeadlessHost host(QuietConfig());
    vyn::Excutor::Instance();
    host.Step();
    std::atomic<bool> pinned{true};
    for (auto _ : state) {
        std::atomic<int> counter{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&counter, &pinned, p, separateCores] {
                if (!PinToCore(separateCores ? static_cast<unsigned>(p) : 0u)) pinned = false;
                for (int i = 0; i < kPerProducer; ++i)
                    vyn::Excutor::Schedule([&counter] { ++counter; }, 0, false);
            });
        }
        for (auto& t : producers)
            t.join();
        state.PauseTiming();
        // Drain outside the timing: the main thread runs one task per frame by design.
        while (vyn::Excutor::Instance()->queuedTasks() > 0)
            host.Step();
        state.ResumeTiming();
    }
    if (!pinned) state.SkipWithError("the producers could not be pinned to cores");
    state.SetItemsProcessed(state.iterations() * kProducers * kPerProducer);
}
BENCHMARK(BM_Schedule4Producers)
    ->ArgName("separate_cores")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("dispatch(8) / direct(8)", "BM_DispatchListeners/listeners:8",
                        "BM_DirectCalls/listeners:8", "(goal <= 3x)");
    reporter.PrintRatio("dispatch(8) / std::function loop(8)", "BM_DispatchListeners/listeners:8",
                        "BM_FunctionLoop/listeners:8", "(goal <= 1.5x)");
    reporter.PrintRatio("dispatch(16) / direct(16)", "BM_DispatchListeners/listeners:16",
                        "BM_DirectCalls/listeners:16");
    reporter.PrintRatio("frame(1000) / virtual loop(1000)", "BM_FrameWith1000Updates",
                        "BM_Plain1000VirtualCalls", "(goal <= 2x)");
    reporter.PrintRatio("frame(1000) / scattered loop(1000)", "BM_FrameWith1000Updates",
                        "BM_Scattered1000VirtualCalls");
    for (const char* cores : {"0", "1"}) {
        const std::string name = std::string("BM_Schedule4Producers/separate_cores:") + cores;
        if (const std::optional<double> rate = reporter.ItemsPerSecond(name))
            std::printf("schedule, 4 producers %s: %.2f million enqueues/s (goal >= 2)\n",
                        cores[0] == '1' ? "on separate cores" : "on one core", *rate / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
