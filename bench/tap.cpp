// A headless frame of an interface of 10,000 images with a tap on it (a press and a release in the
// frame), against the same frame without a tap.
//
// Four more frames show what a tap costs when the interface changed since the last one: one
// picture that takes no touches shown or hidden, or moved (nothing that hit tests keep depends on
// it); one button shown or hidden (the kept draw order is rebuilt), or moved (the kept bounds of
// the buttons below it are measured again).
//
// The canvas holds a full-screen background that takes presses, 100 rows of 100 images each (every
// tenth one a button, the others pictures that let touches through) and a popup layer that sorts
// above them with a row of its own buttons. The taps go round a fixed set of points spread over
// the screen: some land on a button of a row, some between buttons on the background, some on
// the popup.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchResults.h"

#include "engine/host/headless/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBuilders.h"

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 100;
constexpr float kScreenWidth = 1080;
constexpr float kScreenHeight = 1920;
constexpr float kCellWidth = kScreenWidth / kColumns;
constexpr float kCellHeight = (kScreenHeight - 200) / kRows;  // the top 200 pixels hold the popup

engine::HostConfig Config() {
    engine::HostConfig config;
    const auto data = std::filesystem::temp_directory_path() / "tonkle-bench-tap";
    std::filesystem::create_directories(data);
    config.engine.application.dataPath = data.string();
    return config;
}

// The interface of the benchmark; counts the clicks its buttons take.
struct Interface {
    int clicks = 0;
    engine::GameObject* firstPicture = nullptr;
    engine::GameObject* firstButton = nullptr;

    Interface() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::Picture(engine::Stretched("Background", &canvas->transform()), {}, engine::Color::black(),
                        true);
        for (int row = 0; row < kRows; ++row) {
            const float y = -kScreenHeight / 2 + (static_cast<float>(row) + 0.5f) * kCellHeight;
            engine::GameObject* line = engine::Element("Row" + std::to_string(row), &canvas->transform(),
                                                       {0, y}, {kScreenWidth, kCellHeight});
            for (int column = 0; column < kColumns; ++column) {
                const float x = -kScreenWidth / 2 + (static_cast<float>(column) + 0.5f) * kCellWidth;
                AddCell(line, column, x, column % 10 == 0);
            }
        }
        engine::GameObject* popup =
            engine::Element("Popup", &canvas->transform(), {0, kScreenHeight / 2 - 100}, {kScreenWidth, 200});
        auto* layer = popup->AddComponent<engine::Canvas>();
        layer->SetOverrideSorting(true);
        layer->SetSortingOrder(10);
        for (int column = 0; column < 4; ++column)
            AddCell(popup, column, -405 + static_cast<float>(column) * 270, true);
    }

    void AddCell(engine::GameObject* parent, int column, float x, bool button) {
        const engine::Vector2 size =
            parent->name() == "Popup" ? engine::Vector2{250, 180} : engine::Vector2{kCellWidth, kCellHeight};
        engine::GameObject* cell =
            engine::Element("Cell" + std::to_string(column), &parent->transform(), {x, 0}, size);
        engine::Picture(cell, {}, engine::Color::white(), button);
        if (!button && !firstPicture) firstPicture = cell;
        if (button && !firstButton) firstButton = cell;
        if (button) cell->AddComponent<engine::Button>()->onClick().Subscribe([this] { ++clicks; }).Release();
    }
};

// Screen points spread over the rows and the popup: on buttons, on plain pictures, on the popup.
constexpr std::array<engine::Vector2, 8> kTapPoints{{
    {0.5f * kCellWidth, 0.5f * kCellHeight},    // the first button of the bottom row
    {50.5f * kCellWidth, 50.5f * kCellHeight},  // a button in the middle
    {90.5f * kCellWidth, 99.5f * kCellHeight},  // the last button column, top row
    {53.5f * kCellWidth, 960},                  // a picture in the middle: the background
    {1075, 5},                                  // a picture in a corner: the background
    {135, 1820},                                // the popup's first button
    {945, 1820},                                // the popup's last button
    {540, 1910},                                // the popup's edge, outside its buttons
}};

void Tap(engine::HeadlessHost& host, size_t& next) {
    const engine::Vector2 at = kTapPoints[next];
    next = (next + 1) % kTapPoints.size();
    host.Touch(0, at, engine::TouchPhase::Began);
    host.Touch(0, at, engine::TouchPhase::Ended);
}

void BM_FrameWithoutTap(benchmark::State& state) {
    engine::HeadlessHost host(Config());
    Interface ui;
    host.StepFrames(3);
    for (auto _ : state)
        host.Step();
}
BENCHMARK(BM_FrameWithoutTap);

void BM_FrameWithTap(benchmark::State& state) {
    engine::HeadlessHost host(Config());
    Interface ui;
    host.StepFrames(3);
    size_t next = 0;
    for (auto _ : state) {
        Tap(host, next);
        host.Step();
    }
    // Five of every eight taps land on a button.
    state.counters["clicks_per_tap"] =
        static_cast<double>(ui.clicks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithTap);

void FrameWithTapAfterShowingOrHiding(benchmark::State& state, engine::GameObject* Interface::*which) {
    engine::HeadlessHost host(Config());
    Interface ui;
    host.StepFrames(3);
    size_t next = 0;
    bool shown = true;
    for (auto _ : state) {
        shown = !shown;
        (ui.*which)->SetActive(shown);
        Tap(host, next);
        host.Step();
    }
}

void FrameWithTapAfterMoving(benchmark::State& state, engine::GameObject* Interface::*which) {
    engine::HeadlessHost host(Config());
    Interface ui;
    host.StepFrames(3);
    size_t next = 0;
    float offset = 0;
    for (auto _ : state) {
        offset = offset > 0 ? 0 : 0.5f;
        engine::Transform& moved = (ui.*which)->transform();
        const engine::Vector3 at = moved.localPosition();
        moved.SetLocalPosition({at.x, offset, at.z});
        Tap(host, next);
        host.Step();
    }
}

void BM_FrameWithTapAfterShowingOrHiding(benchmark::State& state) {
    FrameWithTapAfterShowingOrHiding(state, &Interface::firstPicture);
}
BENCHMARK(BM_FrameWithTapAfterShowingOrHiding)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTapAfterMoving(benchmark::State& state) {
    FrameWithTapAfterMoving(state, &Interface::firstPicture);
}
BENCHMARK(BM_FrameWithTapAfterMoving)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTapAfterShowingOrHidingAButton(benchmark::State& state) {
    FrameWithTapAfterShowingOrHiding(state, &Interface::firstButton);
}
BENCHMARK(BM_FrameWithTapAfterShowingOrHidingAButton)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTapAfterMovingAButton(benchmark::State& state) {
    FrameWithTapAfterMoving(state, &Interface::firstButton);
}
BENCHMARK(BM_FrameWithTapAfterMovingAButton)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("frame with a tap / frame without (10,000 images)", "BM_FrameWithTap",
                        "BM_FrameWithoutTap");
    reporter.PrintRatio("frame with a tap after one picture was shown or hidden / frame without",
                        "BM_FrameWithTapAfterShowingOrHiding", "BM_FrameWithoutTap");
    reporter.PrintRatio("frame with a tap after one picture moved / frame without",
                        "BM_FrameWithTapAfterMoving", "BM_FrameWithoutTap");
    reporter.PrintRatio("frame with a tap after one button was shown or hidden / frame without",
                        "BM_FrameWithTapAfterShowingOrHidingAButton", "BM_FrameWithoutTap");
    reporter.PrintRatio("frame with a tap after one button moved / frame without",
                        "BM_FrameWithTapAfterMovingAButton", "BM_FrameWithoutTap");
    benchmark::Shutdown();
    return 0;
}
