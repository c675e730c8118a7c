#include "analytics/Tracking.h"

#include <fmt/format.h>

#include "core/FileUtils.h"
#include "core/Logs.h"
#include "core/data/UserData.h"
#include "engine/core/Engine.h"
#include "engine/resources/PlayerPrefs.h"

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

// The kernel's file helpers report their failures through the facade from the program's start.
const bool kFileFailuresReported = [] {
    FileUtils::SetFailureReport(&Tracking::LogException);
    return true;
}();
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

std::int32_t Tracking::CurrentLevel() {
    return engine::PlayerPrefs::GetInt("TrackingCurrentLevel", UserData::CurrentLevel());
}

void Tracking::SetCurrentLevel(std::int32_t level) {
    engine::PlayerPrefs::SetInt("TrackingCurrentLevel", level);
}

void Tracking::LogAdImpression(Mediation mediation, const std::string& adNetwork,
                               const std::string& adUnitName, AdSlotFormat adType,
                               const std::string& currency, double revenue, const std::string& adCountry,
                               const std::string& adPrecision, const std::string& placement) {
    Report(
        fmt::format("[Tracking] LogAdImpression mediation={} network={} unit={} format={} currency={} "
                    "revenue={} country={} precision={} placement={}",
                    ToString(mediation), adNetwork, adUnitName, ToString(adType), currency, revenue,
                    adCountry, adPrecision, placement));
}

void Tracking::LogAdAOAAvailable() {
    Report("[Tracking] LogAdAOAAvailable");
}

void Tracking::LogAdAOADisplayed(const std::string& placement, Mediation mediation) {
    Report(fmt::format("[Tracking] LogAdAOADisplayed placement={} mediation={}", placement,
                       ToString(mediation)));
}

void Tracking::LogAdMRecDisplayed(const std::string& placement, Mediation mediation) {
    Report(fmt::format("[Tracking] LogAdMRecDisplayed placement={} mediation={}", placement,
                       ToString(mediation)));
}

void Tracking::LogAdBannerDisplayed(const std::string& placement, Mediation mediation) {
    Report(fmt::format("[Tracking] LogAdBannerDisplayed placement={} mediation={}", placement,
                       ToString(mediation)));
}

void Tracking::LogAdInterEligible(const std::string& placement, bool canshow, int playtimesCanShow,
                                  int levelCanShow) {
    Report(fmt::format("[Tracking] LogAdInterEligible placement={} canshow={} playtimes={} level={}",
                       placement, canshow, playtimesCanShow, levelCanShow));
}

void Tracking::LogAdInterPassedCappingTime(const std::string& placement) {
    Report("[Tracking] LogAdInterPassedCappingTime placement=" + placement);
}

void Tracking::LogAdInterAvailable() {
    Report("[Tracking] LogAdInterAvailable");
}

void Tracking::LogAdInterDisplayed(const std::string& placement, Mediation mediation) {
    Report(fmt::format("[Tracking] LogAdInterDisplayed placement={} mediation={}", placement,
                       ToString(mediation)));
}

void Tracking::LogAdInterClicked(const std::string& placement) {
    Report("[Tracking] LogAdInterClicked placement=" + placement);
}

void Tracking::LogAdInterClosed(const std::string& placement) {
    Report("[Tracking] LogAdInterClosed placement=" + placement);
}

void Tracking::LogAdRewardVideoEligible(const std::string& placement) {
    Report("[Tracking] LogAdRewardVideoEligible placement=" + placement);
}

void Tracking::LogAdRewardVideoAvailable() {
    Report("[Tracking] LogAdRewardVideoAvailable");
}

void Tracking::LogAdRewardVideoDisplayed(const std::string& placement, Mediation mediation) {
    Report(fmt::format("[Tracking] LogAdRewardVideoDisplayed placement={} mediation={}", placement,
                       ToString(mediation)));
}

void Tracking::LogAdRewardVideoCompleted(const std::string& placement) {
    Report("[Tracking] LogAdRewardVideoCompleted placement=" + placement);
}

void Tracking::LogAdRewardInterEligible(const std::string& placement) {
    Report("[Tracking] LogAdRewardInterEligible placement=" + placement);
}

void Tracking::LogAdRewardInterAvailable() {
    Report("[Tracking] LogAdRewardInterAvailable");
}

void Tracking::LogAdRewardInterDisplayed(const std::string& placement, Mediation mediation) {
    Report(fmt::format("[Tracking] LogAdRewardInterDisplayed placement={} mediation={}", placement,
                       ToString(mediation)));
}

void Tracking::LogAdRewardInterCompleted(const std::string& placement) {
    Report("[Tracking] LogAdRewardInterCompleted placement=" + placement);
}

void Tracking::LogAdFailedToLoad(AdSlotFormat adType, const std::string& err) {
    Report(fmt::format("[Tracking] LogAdFailedToLoad format={} err={}", ToString(adType), err));
}

void Tracking::LogAdFailedToShow(AdSlotFormat adType, const std::string& placement, const std::string& err) {
    Report(fmt::format("[Tracking] LogAdFailedToShow format={} placement={} err={}", ToString(adType),
                       placement, err));
}

void Tracking::LogTutStart(const std::string& level) {
    Report("[Tracking] LogTutStart level=" + level);
}

void Tracking::LogTutEnd(const std::string& level) {
    Report("[Tracking] LogTutEnd level=" + level);
}

void Tracking::LogProgressStart(const std::string& name, const std::string& level) {
    Report(fmt::format("[Tracking] LogProgressStart name={} level={}", name, level));
}

void Tracking::LogProgressComplete(const std::string& name, const std::string& level) {
    Report(fmt::format("[Tracking] LogProgressComplete name={} level={}", name, level));
}

void Tracking::LogProgressFail(const std::string& name, const std::string& level) {
    Report(fmt::format("[Tracking] LogProgressFail name={} level={}", name, level));
}

const std::vector<std::string>& Tracking::Reported() {
    return Journal();
}

}  // namespace vyn::api::analytics
