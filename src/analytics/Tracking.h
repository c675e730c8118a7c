#pragma once
// The analytics facade. No analytics service is wired in: every call is written to the framework
// log as one "[Tracking] ..." line, so that a tester sees what would be reported, and kept for the
// run (Reported). Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/AdSlotFormat.h"
#include "core/Mediation.h"
#include "core/SingletonBehaviour.h"
#include "core/Stopwatch.h"

namespace vyn::api::analytics {

class Tracking : public SingletonBehaviourDontDestroy<Tracking> {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static void LogEvent(const std::string& eventName, const Parameters& parameters = {});
    static void LogException(const std::string& className, const std::string& methodName,
                             const std::string& message);
    // Which services an event goes to; with no service wired in, every event is logged alike.
    enum class Service {
        All = 0,
        Firebase = 1,
        Facebook = 2,
        AppsFlyer = 3,
        Adjust = 4,
        ByteBrew = 5,
        AppMetrica = 6,
        AllExceptAppsFlyerAdjustFacebook = 7
    };
    static void LogEvent(const std::string& eventName, const Parameters& parameters, Service service) {
        (void)service;
        LogEvent(eventName, parameters);
    }
    static void LogLevelStart(int level, const std::string& mode);
    static void LogLevelStart(int level, bool hard, int modeIndex, const std::string& levelDataName);
    static void LogLevelCompleted(int level, bool win, bool skip, const std::string& reason,
                                  const std::string& extra, const std::string& levelDataName);
    // Whether the last level ended in a win. Level results are not kept, so it answers false.
    static bool IsWinLastLevel() { return false; }

    // The application's start and the first loading screen's milestones (durations in seconds).
    // LogOpenApp creates the facade.
    static void LogOpenApp(const std::string& versionName, int versionCode);
    static void LogLoadingStart();
    static void LogLoadingAsyncEnd(float durationSeconds, int percentage);
    static void LogLoadingEnd(float durationSeconds);
    static void LogEnterHomeScene(float durationSeconds);
    // The loading stopwatch of the first loading screen: a start after a stop continues the
    // accumulated time; TimerSeconds is its time in seconds (milliseconds / 1000).
    static void StartTimer();
    static void StopTimer();
    static float TimerSeconds();

    // The level of the latest level start ("TrackingCurrentLevel"), the player data's level until
    // one was reported.
    static std::int32_t CurrentLevel();
    static void SetCurrentLevel(std::int32_t level);

    // Advertisement events of the ad manager; `mediation` and `adType` are reported by name.
    using AdSlotFormat = api::ads::AdSlotFormat;
    static void LogAdImpression(Mediation mediation, const std::string& adNetwork,
                                const std::string& adUnitName, AdSlotFormat adType,
                                const std::string& currency, double revenue, const std::string& adCountry,
                                const std::string& adPrecision, const std::string& placement);
    static void LogAdAOAAvailable();
    static void LogAdAOADisplayed(const std::string& placement, Mediation mediation);
    static void LogAdMRecDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdBannerDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdInterEligible(const std::string& placement, bool canshow, int playtimesCanShow,
                                   int levelCanShow);
    static void LogAdInterPassedCappingTime(const std::string& placement);
    static void LogAdInterAvailable();
    static void LogAdInterDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdInterClicked(const std::string& placement);
    static void LogAdInterClosed(const std::string& placement);
    static void LogAdRewardVideoEligible(const std::string& placement);
    static void LogAdRewardVideoAvailable();
    static void LogAdRewardVideoDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdRewardVideoCompleted(const std::string& placement);
    static void LogAdRewardInterEligible(const std::string& placement);
    static void LogAdRewardInterAvailable();
    static void LogAdRewardInterDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdRewardInterCompleted(const std::string& placement);
    static void LogAdFailedToLoad(AdSlotFormat adType, const std::string& err);
    static void LogAdFailedToShow(AdSlotFormat adType, const std::string& placement, const std::string& err);

    // Tutorial and progression milestones (the ad test screen reports them).
    static void LogTutStart(const std::string& level);
    static void LogTutEnd(const std::string& level);
    static void LogProgressStart(const std::string& name, const std::string& level);
    static void LogProgressComplete(const std::string& name, const std::string& level);
    static void LogProgressFail(const std::string& name, const std::string& level);

    // What was reported in this run (tests and the log console read it).
    static const std::vector<std::string>& Reported();

protected:
    void OnAwake() override {}

private:
    Stopwatch timer;
};

}  // namespace vyn::api::analytics
