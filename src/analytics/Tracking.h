#pragma once
// The analytics facade. No analytics service is wired in: every call is written to the framework
// log as one "[Tracking] ..." line, so that a tester sees what would be reported, and kept for the
// run (Reported). Main thread only.
#include <string>
#include <utility>
#include <vector>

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

    // What was reported in this run (tests and the log console read it).
    static const std::vector<std::string>& Reported();

protected:
    void OnAwake() override {}

private:
    Stopwatch timer;
};

}  // namespace vyn::api::analytics
