#pragma once
// The analytics facade: the single entry point through which the game and the framework report
// what happened. It builds each event's name and parameters from the event catalogue
// (TrackingEvent), keeps the counters and timers some events carry, and fans the event out to the
// analytics back-ends (Facebook, Firebase, AppsFlyer, ByteBrew) its routing value names, and to a
// configured custom service. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/ParameterBuilder.h"
#include "core/AdSlotFormat.h"
#include "core/Mediation.h"
#include "core/SingletonBehaviour.h"
#include "core/Stopwatch.h"
#include "core/data/DateTime.h"
#include "engine/core/Signal.h"

namespace vyn::api::analytics {

class TrackingEvent;
class CustomService;

class Tracking : public SingletonBehaviourDontDestroy<Tracking> {
public:
    // The routing value of an event: which back-ends receive it (the custom service always does).
    enum class Service {
        All = 0,                               // Facebook, Firebase, AppsFlyer, ByteBrew
        Firebase = 1,                          // Firebase
        Facebook = 2,                          // Facebook
        AppsFlyer = 3,                         // AppsFlyer
        Adjust = 4,                            // none of the four
        ByteBrew = 5,                          // ByteBrew
        AppMetrica = 6,                        // none of the four
        AllExceptAppsFlyerAdjustFacebook = 7,  // Firebase, ByteBrew
    };
    using AdSlotFormat = api::ads::AdSlotFormat;

    static constexpr std::string_view ParamIsAndroid = "is_android";
    static constexpr std::string_view ParamVersionName = "version_name";
    static constexpr std::string_view ParamVersionCode = "version_code";
    static constexpr std::string_view ParamErrorMsg = "errormsg";
    static constexpr std::string_view ParamPlacement = "placement";
    static constexpr std::string_view ParamPlacementAdReward = "placement_rw";
    static constexpr std::string_view ad_platform = "ad_platform";
    static constexpr std::string_view ad_source = "ad_source";
    static constexpr std::string_view ad_unit_name = "ad_unit_name";
    static constexpr std::string_view ad_format = "ad_format";
    static constexpr std::string_view currencyName = "currency";
    static constexpr std::string_view valueRevenue = "value";
    static constexpr std::string_view ParamDurations = "durations";
    static constexpr std::string_view FirstLoginDateKey = "FIRST_LOGIN_DATE";
    static constexpr std::string_view LastLoginDateKey = "LAST_LOGIN_DATE";

    // Core. An empty name sends nothing; a name of 40 characters or more is refused with an error.
    static void LogEvent(std::string_view eventName, const ParameterBuilder* builder, Service service);
    static void LogEvent(std::string_view eventName, std::string_view eventParam, std::string_view paramValue,
                         Service service);
    static void SetUserProperty(std::string_view propertyName, std::string_view propertyValue);
    // The catalogue of TrackingSettings; none (with an error line) when it names none.
    static const TrackingEvent* EventName();
    static CustomService* GetCustomService();
    // Creates the four back-ends: Facebook analytics, Firebase analytics, AppsFlyer, ByteBrew.
    void Preload() override;
    // The loading stopwatch of the first loading screen: a start after a stop continues the
    // accumulated time; TimerSeconds is its time in seconds (milliseconds / 1000).
    static void StartTimer();
    static void StopTimer();
    static float TimerSeconds();

    // Levels: one play of a mode runs between a level start and its completion.
    static void LogLevelStart(std::int32_t lv, bool hard, std::int32_t mode,
                              std::optional<std::string> levelDataName);
    static void LogLevelStart(const std::string& lv, bool logEventStart,
                              std::optional<std::string> levelDataName);
    static void LogLevelCompleted(std::optional<bool> win, bool skip, const std::string& reason,
                                  const ParameterBuilder* extra, std::optional<std::string> levelDataName);
    static void LogLevelRevive(const ParameterBuilder* param);
    static void LogVynStartLevel(const std::string& levelId, const ParameterBuilder* extraParams,
                                 Service service);
    static void LogVynEndLevel(const ParameterBuilder* extraParams, Service service);
    // The level of the latest level start ("TrackingCurrentLevel"), the player data's level until
    // one was reported.
    static std::int32_t CurrentLevel();
    static void SetCurrentLevel(std::int32_t level);
    static std::int32_t LastLevelCompleted();
    // Stores `level` only when it is greater than the stored one.
    static void SetLastLevelCompleted(std::int32_t level);
    // Whether the level last started is the highest one completed (the player won it).
    static bool IsWinLastLevel();
    static std::int32_t LevelDuration();
    static std::int32_t LevelFailedCount(std::string_view levelId);
    static void InCreaseLevelFailedCount(std::string_view levelId);
    static bool IsPlayingInLevel();
    static void LogProgressStart(const std::string& enviroment, const std::string& stage,
                                 const std::string& value);
    static void LogProgressComplete(const std::string& enviroment, const std::string& stage,
                                    const std::string& value);
    static void LogProgressFail(const std::string& enviroment, const std::string& stage,
                                const std::string& value);

    // Retention: the dates of the first and the latest start, whole days since the first, and the
    // day counter, reported as user properties once per run.
    static core::data::DateTime FirstLoginDate();
    static void SetFirstLoginDate(const core::data::DateTime& value);
    static core::data::DateTime LastLoginDate();
    static void SetLastLoginDate(const core::data::DateTime& value);
    static std::int32_t Retention();
    static std::int32_t DaysPlayed();
    static void SetDaysPlayed(std::int32_t value);
    static void LogRetention();

    // Application flow, interface, errors and memory.
    static void LogOpenApp(const std::string& versionName, std::int32_t versionCode);
    static void LogLoadingStart();
    static void LogLoadingAsyncEnd(float durationSeconds, std::int32_t percentage);
    static void LogLoadingEnd(float durationSeconds);
    static void LogEnterHomeScene(float durationSeconds);
    static void LogTutStart();
    static void LogTutComplete();
    static void LogTutStart(const std::string& tutStep);
    static void LogTutEnd(const std::string& tutStep);
    static void LogScreen(const std::string& screenName);
    static void LogUIFrame(const std::string& screenName, const std::string& frameName);
    static void LogButtonClick(const std::string& buttonName, const std::string& screenName, bool separate,
                               bool matchScreenName);
    static void LogUseCurrency(const std::string& placement);
    static void LogUseBooster(const std::string& boosterType);
    static void LogException(const std::string& className, const std::string& methodName,
                             const std::string& msg);
    void OnLowMemory();

    // Advertisements; `mediation` and `adType` are reported by their names.
    static void LogAdImpression(Mediation mediation, const std::string& adNetwork,
                                const std::string& adUnitName, AdSlotFormat adType,
                                const std::string& currency, double revenue, const std::string& adCountry,
                                const std::string& adPrecision, const std::string& placement,
                                std::optional<double> adLtv = std::nullopt);
    static void LogAdAOAAvailable();
    static void LogAdAOADisplayed(const std::string& placement, Mediation mediation);
    static void LogAdNativeAvailable();
    static void LogAdNativeDisplayed(const std::string& placement);
    static void LogAdMRecDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdBannerDisplayed(const std::string& placement, Mediation mediation);
    static void LogAdInterEligible(const std::string& placement, bool canshow, std::int32_t playtimesCanShow,
                                   std::int32_t levelCanShow);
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
    static std::int32_t InterShowCount();
    static void SetInterShowCount(std::int32_t value);
    static std::int32_t RewardedInterShowCount();
    static void SetRewardedInterShowCount(std::int32_t value);
    static std::int32_t RewardedVideoShowCount();
    static void SetRewardedVideoShowCount(std::int32_t value);

    // The local wall clock of level durations and retention; the device's clock unless a test
    // sets another (an empty one puts the device's back).
    static void SetClock(std::function<core::data::DateTime()> clock);

    // What the facade sent in this run, in order, while recording is on (tests switch it on; off,
    // nothing is kept). The switch holds across runs; every run starts with an
    // empty list. Events handed straight to one back-end are recorded with that back-end as their
    // service; a user property is recorded under its name with its value as "value".
    struct SentEvent {
        std::string name;
        ParameterBuilder parameters;
        Service service;
    };
    static void SetRecording(bool on);
    static const std::vector<SentEvent>& Sent();

protected:
    void OnAwake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;

private:
    // The pairs of `extra`, then `paramId` = the running level's id (text) or number.
    void StartLevelParamId(const ParameterBuilder* extra, ParameterBuilder& para,
                           std::string_view paramId) const;
    void AddAppInfo(ParameterBuilder& builder) const;
    // "id" = the running level's id and "level_id" = its number (when above 0) or its id.
    void AddLevelId(ParameterBuilder& params) const;
    double NowSeconds() const;

    // Shared with the settings, so that they stay valid when the settings are replaced.
    std::shared_ptr<const TrackingEvent> _event;
    std::shared_ptr<CustomService> _customService;
    Stopwatch timer;
    bool isPlayingInLevel = false;
    std::int32_t currentLevelModeIndex = 0;
    std::int32_t currentLevelIndex = -1;
    std::string currentLevelId;
    std::int64_t levelStartTimeStamp = 0;
    double levelStartTime = 0;
    double levelDuration = 0;
    bool levelInBackground = false;  // focus was lost during the running level and not regained
    bool isLevelHard = false;
    engine::Connection lowMemory_;
};

}  // namespace vyn::api::analytics
