#include "analytics/Tracking.h"

#include <fmt/format.h>

#include "core/Logs.h"
#include "engine/core/Engine.h"

namespace vyn::api::analytics {

namespace {
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;  // per run
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { journal.clear(); });
        return true;
    }();
    (void)reset;
    return journal;
}

void Report(std::string line) {
    Logs::Log(line);
    Journal().push_back(std::move(line));
}
}  // namespace

void Tracking::LogEvent(const std::string& eventName, const Parameters& parameters) {
    std::string line = "[Tracking] LogEvent " + eventName;
    for (const auto& [name, value] : parameters)
        line += fmt::format(" {}={}", name, value);
    Report(std::move(line));
}

void Tracking::LogException(const std::string& className, const std::string& methodName,
                            const std::string& message) {
    Report(fmt::format("[Tracking] LogException {}.{}: {}", className, methodName, message));
}

void Tracking::LogLevelStart(int level, const std::string& mode) {
    Report(fmt::format("[Tracking] LogLevelStart level={} mode={}", level, mode));
}

void Tracking::LogLevelStart(int level, bool hard, int modeIndex, const std::string& levelDataName) {
    Report(fmt::format("[Tracking] LogLevelStart level={} hard={} mode={} data={}", level, hard, modeIndex,
                       levelDataName));
}

void Tracking::LogLevelCompleted(int level, bool win, bool skip, const std::string& reason,
                                 const std::string& extra, const std::string& levelDataName) {
    Report(fmt::format("[Tracking] LogLevelCompleted level={} win={} skip={} reason={} extra={} data={}",
                       level, win, skip, reason, extra, levelDataName));
}

void Tracking::LogOpenApp(const std::string& versionName, int versionCode) {
    Instance();
    Report(fmt::format("[Tracking] LogOpenApp version={} code={}", versionName, versionCode));
}

void Tracking::LogLoadingStart() {
    Report("[Tracking] LogLoadingStart");
}

void Tracking::LogLoadingAsyncEnd(float durationSeconds, int percentage) {
    Report(fmt::format("[Tracking] LogLoadingAsyncEnd durations={} fake_progress={}", durationSeconds,
                       percentage));
}

void Tracking::LogLoadingEnd(float durationSeconds) {
    Report(fmt::format("[Tracking] LogLoadingEnd durations={}", durationSeconds));
}

void Tracking::LogEnterHomeScene(float durationSeconds) {
    Report(fmt::format("[Tracking] LogEnterHomeScene durations={}", durationSeconds));
}

void Tracking::StartTimer() {
    if (Tracking* tracking = Instance()) tracking->timer.Start();
}

void Tracking::StopTimer() {
    if (Tracking* tracking = Instance()) tracking->timer.Stop();
}

float Tracking::TimerSeconds() {
    const Tracking* tracking = Instance();
    return tracking ? static_cast<float>(tracking->timer.ElapsedMilliseconds()) / 1000.0f : 0.0f;
}

const std::vector<std::string>& Tracking::Reported() {
    return Journal();
}

}  // namespace vyn::api::analytics
