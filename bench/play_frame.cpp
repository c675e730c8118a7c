// One frame of the play scene with every slot sounding and an icon being dragged, against an
// empty headless frame; the start of the game up to its first frame, against an empty engine's
// start; and the start up to the first frame of the home screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BenchResults.h"

#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engine/audio/AudioClip.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/GameCtrl.h"
#include "game/GameEvents.h"
#include "game/ItemIconCtrl.h"
#include "game/TonkleGame.h"

namespace {

engine::HostConfig Config() {
    engine::HostConfig config;
    config.audio = true;
    const auto data = std::filesystem::temp_directory_path() / "tonkle-bench-play";
    std::filesystem::create_directories(data);
    config.engine.application.dataPath = data.string();
    config.engine.application.contentPath = TONKLE_CONTENT_DIR;
    config.engine.application.generatedPath = TONKLE_GENERATED_DIR;
    return config;
}

void EmptyFrame(benchmark::State& state) {
    engine::HeadlessHost host(Config());
    for (auto _ : state)
        host.Step();
}
BENCHMARK(EmptyFrame);

void PlayFrameAllSlotsSoundingWhileDragging(benchmark::State& state) {
    vyn::VynConfig::SetLogEnable(false);
    engine::HeadlessHost host(Config());
    vyn::tonkle::RegisterGame();
    engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
    host.StepFrames(3);
    vyn::EventDispatcher::Instance()->Dispatch(vyn::tonkle::GameEvents::OnGameStart{.modeIdx = 0});
    for (int i = 0; i < 240 && engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty(); ++i)
        host.Step();
    host.Advance(1);
    auto& game = *vyn::tonkle::GameCtrl::Instance();
    auto icons = engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>();
    if (icons.size() < game.slots.size() + 1) {
        state.SkipWithError("the content has too few items");
        return;
    }
    for (size_t i = 0; i < game.slots.size(); ++i) {
        game.slots[i]->Equip(icons[i]->Data(), true, nullptr);
        icons[i]->SetState(false);
    }
    // Finger 0 holds the next icon and moves it around over the stage.
    vyn::tonkle::ItemIconCtrl& dragged = *icons[game.slots.size()];
    const engine::Vector3 at = dragged.transform().position();
    host.Touch(0, {at.x, at.y}, engine::TouchPhase::Began);
    host.Step();
    float x = 100;
    for (auto _ : state) {
        x = x > 900 ? 100 : x + 7;
        host.Touch(0, {x, 1200}, engine::TouchPhase::Moved);
        host.Step();
    }
    state.counters["dragging"] = dragged.Dragging() ? 1 : 0;
}
BENCHMARK(PlayFrameAllSlotsSoundingWhileDragging);

// What putting an item down for the first time adds to its frame: decoding the longest item
// sound of the content, as the first ItemInfo::SoundClip() does.
void FirstPutDownDecodesTheItemsSound(benchmark::State& state) {
    vyn::VynConfig::SetLogEnable(false);
    engine::HeadlessHost host(Config());
    std::string longest;
    std::int64_t longestBytes = 0;
    const auto sounds = std::filesystem::path(TONKLE_GENERATED_DIR) / "Resources" / "Sounds";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sounds)) {
        if (entry.path().extension() != ".wav" || entry.path().parent_path().filename() == "UI") continue;
        if (static_cast<std::int64_t>(entry.file_size()) <= longestBytes) continue;
        longestBytes = static_cast<std::int64_t>(entry.file_size());
        longest = entry.path().string();
    }
    if (longest.empty()) {
        state.SkipWithError("the content has no item sounds");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::AudioClip::Load(longest));
    state.counters["file_bytes"] = static_cast<double>(longestBytes);
}
BENCHMARK(FirstPutDownDecodesTheItemsSound)->Unit(benchmark::kMillisecond);

// What no game can avoid: a headless engine's start and its first frame.
void EngineStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto host = std::make_unique<engine::HeadlessHost>(Config());
        host->Step();
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(EngineStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The program's start: engine boot, the game's registrations, the first loading scene and its
// first frame.
void StartToFirstFrame(benchmark::State& state) {
    vyn::VynConfig::SetLogEnable(false);
    for (auto _ : state) {
        auto host = std::make_unique<engine::HeadlessHost>(Config());
        vyn::tonkle::RegisterGame();
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kLoadingSceneIndex);
        host->Step();
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Engine boot, the game's registrations, the scene load and the first frame of the home screen.
void StartToFirstHomeFrame(benchmark::State& state) {
    vyn::VynConfig::SetLogEnable(false);
    for (auto _ : state) {
        auto host = std::make_unique<engine::HeadlessHost>(Config());
        vyn::tonkle::RegisterGame();
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        host->Step();
        benchmark::DoNotOptimize(vyn::tonkle::GameCtrl::Instance());
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("play frame (6 slots sounding, a drag) / empty frame",
                        "PlayFrameAllSlotsSoundingWhileDragging", "EmptyFrame");
    reporter.PrintRatio("first put-down of an item (its sound decoded) / play frame",
                        "FirstPutDownDecodesTheItemsSound", "PlayFrameAllSlotsSoundingWhileDragging");
    reporter.PrintRatio(
        "start to the first frame of the loading screen / an empty engine's start and first frame",
        "StartToFirstFrame", "EngineStartToFirstFrame");
    if (const std::optional<double> start = reporter.Nanoseconds("StartToFirstHomeFrame"))
        std::printf("engine start to the first home frame: %.1f ms\n", *start / 1e6);
    benchmark::Shutdown();
    return 0;
}
