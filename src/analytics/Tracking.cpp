/*
 * Turns application, level, retention and ad happenings into events and user properties for
 * Facebook, Firebase, AppsFlyer, ByteBrew and an optional custom service. Operations build a
 * parameter list, often under names from the settings' catalogue, and pass it to LogEvent, which
 * checks the name, records the event while recording is on and routes it by Service. Level calls
 * share state in the Tracking instance: a start opens a level, focus changes adjust its playing
 * time and an end closes it. Progress that must outlive the run is kept in SecureData and
 * PlayerPrefs.
 */
#include "analytics/Tracking.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "analytics/CustomService.h"
#include "analytics/TrackingEvent.h"
#include "analytics/TrackingSettings.h"
#include "analytics/VynAppsFlyerAnalytic.h"
#include "analytics/VynByteBrewAnalytics.h"
#include "analytics/VynFacebookAnalytic.h"
#include "analytics/VynFirebaseAnalytic.h"
#include "core/BuildVersion.h"
#include "core/Excutor.h"
#include "core/FileUtils.h"
#include "core/Logs.h"
#include "core/VynConfig.h"
#include "core/data/SecureData.h"
#include "core/data/UserData.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapUse.h"
#include "engine/core/Log.h"
#include "engine/resources/PlayerPrefs.h"

namespace vyn::api::analytics {

using core::data::DateTime;
using core::data::SecureData;

namespace {

// Keys of values kept on the device between runs, the first two in SecureData and the rest in
// PlayerPrefs. Renaming one makes the stored value unreachable, so that count or level would start
// over.
constexpr std::string_view kTotalDaysPlayedKey = "TOTAL_DAYS_PLAYED";
constexpr std::string_view kLastCompletedLevelKey = "last_completed_level";
constexpr const char* kCurrentLevelKey = "TrackingCurrentLevel";
constexpr const char* kInterShowCountKey = "AdInterShowCount";
constexpr const char* kRewardedInterShowCountKey = "AdRewardedInterShowCount";
constexpr const char* kRewardedVideoShowCountKey = "AdRewardedVideoShowCount";
constexpr Tracking::Service kAppsFlyer = Tracking::Service::AppsFlyer;
constexpr Tracking::Service kFirebase = Tracking::Service::Firebase;
// By RouteOf this value selects Firebase and ByteBrew, the usual pair for events that AppsFlyer
// does not take or takes under a name of its own.
constexpr Tracking::Service kFirebaseByteBrew = Tracking::Service::AllExceptAppsFlyerAdjustFacebook;

// Tells which wrappers an event goes to. RouteOf fills the fields by position, so their order must
// not change without changing the braces there too.
struct Route {
    bool facebook = false;
    bool firebase = false;
    bool appsFlyer = false;
    bool byteBrew = false;
};

// Maps a Service to its receivers. The braces follow the field order of Route: {false, true,
// false, true} is Firebase and ByteBrew. The custom service is outside the route and gets every
// event LogEvent accepts, whatever the value.
Route RouteOf(Tracking::Service service) {
    switch (service) {
        case Tracking::Service::All:
            return {true, true, true, true};
        case Tracking::Service::Firebase:
            return {false, true, false, false};
        case Tracking::Service::Facebook:
            return {true, false, false, false};
        case Tracking::Service::AppsFlyer:
            return {false, false, true, false};
        case Tracking::Service::ByteBrew:
            return {false, false, false, true};
        case Tracking::Service::AllExceptAppsFlyerAdjustFacebook:
            return {false, true, false, true};
        // Neither has a wrapper here, so the route is empty; LogEvent still records such an event
        // and offers it to the custom service.
        case Tracking::Service::Adjust:
        case Tracking::Service::AppMetrica:
            return {};
    }
    return {};
}

// What the facade sent in this run, kept while recording is on. The switch holds for the whole
// process; each run starts with an empty list.
struct Recorder {
    bool on = false;
    std::vector<Tracking::SentEvent> sent;
};

// The static `reset` is initialised on the first call, so the run-reset handler is registered once
// however often the recorder is asked for. The handler empties the list and leaves the switch
// alone. Clock and VersionCode use the same pattern for their per-run state.
Recorder& Recorded() {
    static Recorder recorder;
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { recorder.sent.clear(); });
        return true;
    }();
    (void)reset;
    return recorder;
}

// Copies the parameters, so the caller may go on changing its builder after the call; absent ones
// are stored as an empty builder.
void Record(std::string_view name, const ParameterBuilder* parameters, Tracking::Service service) {
    Recorder& recorder = Recorded();
    if (!recorder.on) return;
    recorder.sent.push_back({std::string(name), parameters ? *parameters : ParameterBuilder{}, service});
}

// A ByteBrew progression, recorded as "progression_<status>:<environment>" with its stage.
void RecordProgress(std::string_view status, const std::string& enviroment, const std::string& stage) {
    // Tested here as well as in Record to spare the formatting and the builder while recording is
    // off. A start of stage "3" in "FTUE_Tut" is recorded as progression_start:FTUE_Tut with
    // stage=3.
    if (!Recorded().on) return;
    const ParameterBuilder record = ParameterBuilder::Create("stage", stage);
    Record(fmt::format("progression_{0}:{1}", status, enviroment), &record, Tracking::Service::ByteBrew);
}

// Holds the replacement time source given to SetClock; while it is empty, Now uses
// DateTime::Now(). Each run begins without one.
std::function<DateTime()>& Clock() {
    static std::function<DateTime()> clock;  // per run
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { clock = nullptr; });
        return true;
    }();
    (void)reset;
    return clock;
}

DateTime Now() {
    const std::function<DateTime()>& clock = Clock();
    return clock ? clock() : DateTime::Now();
}

// The local calendar day of `time`, as a day number.
std::int64_t LocalDay(const DateTime& time) {
    // The integer division drops the time of day: 23:59 and 00:01 two minutes later give
    // consecutive numbers, while 00:01 and 23:59 of one day give the same one.
    return time.ticks() / (DateTime::kTicksPerSecond * 86'400);
}

// The version code of the start-up settings, read once a run.
std::int32_t VersionCode() {
    static std::optional<std::int32_t> code;  // per run
    static const bool reset = [] {
        engine::Engine::AddRunReset([] { code.reset(); });
        return true;
    }();
    (void)reset;
    if (!code) {
        code = BuildVersionCode().value_or(0);
    }
    return *code;
}

// Shortens only text longer than `over`, and then to `keep` bytes, so the two limits may differ.
// With 90 and 80, a text of 85 stays whole and one of 95 comes back as its first 80.
std::string Cut(const std::string& text, std::size_t over, std::size_t keep) {
    return text.size() > over ? text.substr(0, keep) : text;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The catalogue, or an error: every operation that takes a name from it needs it.
const TrackingEvent& Catalogue() {
    const TrackingEvent* catalogue = Tracking::EventName();
    // Callers that fetch the catalogue before their first LogEvent therefore send nothing at all
    // when it is missing, rather than half of a group of events.
    if (!catalogue) throw std::logic_error("[TrackingEvent] Setup tracking event first!");
    return *catalogue;
}

Tracking& Self() {
    Tracking* self = Tracking::Instance();
    if (!self) throw std::logic_error("The tracking facade is gone");
    return *self;
}

// The kernel's file helpers report their failures through the facade from the program's start.
const bool kFileFailuresReported = [] {
    // Registered during static initialisation, so a report may come before the engine exists;
    // LogException tests for that before it touches the facade.
    FileUtils::SetFailureReport(&Tracking::LogException);
    return true;
}();

// An empty name is dropped quietly; one of 40 characters or more with an error line.
bool NameRefused(std::string_view eventName) {
    if (eventName.empty()) return true;
    // The limit counts bytes: 39 pass, 40 are refused. Names built from a prefix and a placement,
    // level or button name are measured as a whole, so a long placement can cost the event.
    if (eventName.size() < 40) return false;
    Logs::LogError(fmt::format("Event `{0}` length={1} too long! (must < 40)", eventName, eventName.size()));
    return true;
}

}  // namespace

// ---- Core ----

void Tracking::LogEvent(std::string_view eventName, const ParameterBuilder* builder, Service service) {
    if (NameRefused(eventName)) return;
    if (VynConfig::LogEnable())
        Logs::Log(fmt::format("<color=yellow>[Tracking] eventName={0}, param={1}</color>", eventName,
                              builder ? builder->ToString() : "null"));
    // Recorded before routing, so the list shows what the facade was asked to send even where a
    // wrapper has no instance.
    Record(eventName, builder, service);
    const Route route = RouteOf(service);
    if (route.facebook)
        if (auto* facebook = VynFacebookAnalytic::Instance()) facebook->LogEvent(eventName, builder);
    if (route.firebase)
        if (auto* firebase = VynFirebaseAnalytic::Instance()) firebase->LogEvent(eventName, builder);
    if (route.appsFlyer)
        if (auto* appsFlyer = VynAppsFlyerAnalytic::Instance()) appsFlyer->LogEvent(eventName, builder);
    if (route.byteBrew)
        if (auto* byteBrew = VynByteBrewAnalytics::Instance()) byteBrew->LogEvent(eventName, builder);
    // Not part of the route: called for any Service value, with the same builder, which may be
    // null.
    if (CustomService* custom = GetCustomService()) custom->LogCustomEvent(eventName, builder);
}

void Tracking::LogEvent(std::string_view eventName, std::string_view eventParam, std::string_view paramValue,
                        Service service) {
    if (NameRefused(eventName)) return;
    if (VynConfig::LogEnable())
        Logs::Log(
            fmt::format("<color=yellow>[Tracking] eventName={0}, eventParam={1}, paramValue={2}</color>",
                        eventName, eventParam, paramValue));
    // Create adds nothing for an empty eventParam, while an empty paramValue is kept as empty
    // text. The record and the custom service get this pair as it is; the wrappers go by `plain`
    // below.
    const ParameterBuilder pair =
        ParameterBuilder::Create(eventParam, ParameterValue(std::string(paramValue)));
    Record(eventName, &pair, service);
    // With either half empty the wrappers get the event without a parameter: eventParam "tut_id"
    // with an empty paramValue sends the bare name.
    const bool plain = eventParam.empty() || paramValue.empty();
    const Route route = RouteOf(service);
    if (route.facebook)
        if (auto* facebook = VynFacebookAnalytic::Instance()) {
            if (plain)
                facebook->LogEvent(eventName);
            else
                facebook->LogEvent(eventName, eventParam, paramValue);
        }
    if (route.firebase)
        if (auto* firebase = VynFirebaseAnalytic::Instance()) {
            if (plain)
                firebase->LogEvent(eventName, std::vector<platform::firebase::analytics::Parameter>{});
            else
                firebase->LogEvent(eventName, eventParam, std::string(paramValue));
        }
    if (route.appsFlyer)
        if (auto* appsFlyer = VynAppsFlyerAnalytic::Instance()) {
            if (plain)
                appsFlyer->LogEvent(eventName);
            else
                appsFlyer->LogEvent(eventName, eventParam, paramValue);
        }
    if (route.byteBrew)
        if (auto* byteBrew = VynByteBrewAnalytics::Instance()) {
            if (plain)
                byteBrew->LogEvent(eventName);
            else
                byteBrew->LogEvent(eventName, eventParam, paramValue);
        }
    if (CustomService* custom = GetCustomService()) custom->LogCustomEvent(eventName, &pair);
}

void Tracking::SetUserProperty(std::string_view propertyName, std::string_view propertyValue) {
    // An empty half ends the call, so a caller such as SetShowProperties may pass an empty
    // placement and the property keeps its earlier value.
    if (propertyName.empty() || propertyValue.empty()) return;
    Logs::Log(fmt::format("[Tracking] SetUserProperty: [{0}:{1}]", propertyName, propertyValue));
    if (Recorded().on) {
        const ParameterBuilder value =
            ParameterBuilder::Create("value", ParameterValue(std::string(propertyValue)));
        Record(propertyName, &value, kFirebaseByteBrew);
    }
    if (auto* firebase = VynFirebaseAnalytic::Instance())
        firebase->SetUserProperty(propertyName, propertyValue);
    if (auto* byteBrew = VynByteBrewAnalytics::Instance())
        byteBrew->SetUserProperty(propertyName, propertyValue);
    if (CustomService* custom = GetCustomService()) custom->LogUserProperty(propertyName, propertyValue);
}

// Gets the catalogue from the facade if it holds one, otherwise from the settings, and then keeps
// a share of it in the facade so later calls skip the settings. Null, after an error line, when
// the settings or their catalogue are missing; a failure is not remembered, so the next call looks
// again.
const TrackingEvent* Tracking::EventName() {
    Tracking* self = Instance();
    if (self && self->_event) return self->_event.get();
    TrackingSettings* settings = TrackingSettings::Instance();
    std::shared_ptr<const TrackingEvent> catalogue = settings ? settings->eventName : nullptr;
    if (!catalogue) {
        engine::Log::Error("[TrackingEvent] Setup tracking event first!");
        return nullptr;
    }
    if (!self) return catalogue.get();  // the settings keep it for the run
    self->_event = std::move(catalogue);
    return self->_event.get();
}

// Follows the same path as EventName, but having no custom service is an ordinary case: null is
// returned without an error line, and the settings are asked again at the next event. The raw
// pointer stays owned by the facade or, when there is none, by the settings.
CustomService* Tracking::GetCustomService() {
    Tracking* self = Instance();
    if (self && self->_customService) return self->_customService.get();
    TrackingSettings* settings = TrackingSettings::Instance();
    std::shared_ptr<CustomService> custom = settings ? settings->customService : nullptr;
    if (!self) return custom.get();
    self->_customService = std::move(custom);
    return self->_customService.get();
}

void Tracking::Preload() {
    VynFacebookAnalytic::Instance();
    VynFirebaseAnalytic::Instance();
    VynAppsFlyerAnalytic::Instance();
    VynByteBrewAnalytics::Instance();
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

// An empty function restores the real time. Changing the clock while a level runs distorts its
// duration, because levelStartTime was read from the old one.
void Tracking::SetClock(std::function<DateTime()> clock) {
    Clock() = std::move(clock);
}

void Tracking::SetRecording(bool on) {
    Recorded().on = on;
}

// Refers to the live list, so further events may move its elements and a new run empties it; copy
// it to keep a snapshot.
const std::vector<Tracking::SentEvent>& Tracking::Sent() {
    return Recorded().sent;
}

// ---- Lifecycle ----

void Tracking::OnAwake() {
    // The handler holds a Ref and tests it before the call, where a bare `this` would dangle if
    // the event came after the facade was gone.
    engine::Ref<Tracking> self(this);
    lowMemory_ = engine::Engine::Current().lowMemory().Subscribe([self] {
        if (self) self->OnLowMemory();
    });
    Excutor::Schedule([] { LogRetention(); }, 2.0f, false);
}

void Tracking::OnDestroy() {
    lowMemory_ = {};
    SingletonBehaviourDontDestroy<Tracking>::OnDestroy();
}

// Counts only the time the level is in front. Started at 100 s, left at 130, resumed at 190 and
// ended at 200, a level gets 30 on leaving and 10 in LogVynEndLevel, 40 in all; the 60 in the
// background are not added.
void Tracking::OnApplicationFocus(bool focus) {
    if (!isPlayingInLevel) return;
    const double now = NowSeconds();
    if (!focus) {
        // A second loss of focus in a row adds nothing, since the stretch up to the first was
        // counted already.
        if (!levelInBackground) levelDuration += now - levelStartTime;
        levelInBackground = true;
        return;
    }
    levelStartTime = now;
    levelInBackground = false;
}

double Tracking::NowSeconds() const {
    return static_cast<double>(Now().ticks()) / static_cast<double>(DateTime::kTicksPerSecond);
}

void Tracking::AddAppInfo(ParameterBuilder& builder) const {
    builder.Add(ParamIsAndroid, VynConfig::IsAndroid())
        .Add(ParamVersionName, engine::Application::version())
        .Add(ParamVersionCode, VersionCode());
}

// Sends the id as text, and level_id as the number when the index is above 0 or as the same text
// otherwise: index 7 gives level_id=7, while index 0 with the id "bonus" gives level_id=bonus.
// Without an id neither is added.
void Tracking::AddLevelId(ParameterBuilder& params) const {
    if (currentLevelId.empty()) return;
    params.Add("id", currentLevelId);
    if (currentLevelIndex > 0)
        params.Add("level_id", currentLevelIndex);
    else
        params.Add("level_id", currentLevelId);
}

// Rebuilds `para` from nothing, which lets LogLevelCompleted reuse one builder for several events.
// The extras go in first and the first value of a name stays, so an extra overrides the level id
// and any field added afterwards.
void Tracking::StartLevelParamId(const ParameterBuilder* extra, ParameterBuilder& para,
                                 std::string_view paramId) const {
    para.Clear();
    if (extra)
        for (const auto& [name, value] : extra->BuildDictObject())
            para.Add(name, value);
    // Index 0 and above go out as the number; below 0 the text id takes its place.
    if (currentLevelIndex < 0)
        para.Add(paramId, currentLevelId);
    else
        para.Add(paramId, currentLevelIndex);
}

// ---- Levels ----

namespace {

void LogStillPlaying(const std::string& currentLevelId) {
    engine::Log::Error("User still playing in level " + currentLevelId +
                       ". You must call 'LogEndLevel' before this.");
}

// Closes a level that is still running when another starts. The absent result leaves out the win
// and lose events, while LogLevelCompleted still sends the level-end events and handles progress
// as for a win.
void EndRunningLevel(const std::string& currentLevelId) {
    LogStillPlaying(currentLevelId);
    Tracking::LogLevelCompleted(std::nullopt, false, "", nullptr, std::nullopt);
}

}  // namespace

void Tracking::LogLevelStart(std::int32_t lv, bool hard, std::int32_t mode,
                             std::optional<std::string> levelDataName) {
    Tracking& self = Self();
    const TrackingEvent& names = Catalogue();
    // Must come before the fields change: the closing events read currentLevelIndex and
    // currentLevelId, which still have to name the old level.
    if (self.isPlayingInLevel) EndRunningLevel(self.currentLevelId);
    // The level in UserData, not the one SetCurrentLevel writes, decides `restart`: with 12 there,
    // starting 10 is a restart and starting 12 is not.
    const std::int32_t previous = UserData::CurrentLevel();
    SetCurrentLevel(lv);
    self.currentLevelModeIndex = mode;
    self.currentLevelIndex = lv;
    self.currentLevelId = std::to_string(lv);
    self.isLevelHard = hard;
    self.levelStartTimeStamp = Now().ticks();
    // Numbered events stop at a bound for each service: level 20 sends both, 21 only the Firebase
    // one and 100 neither.
    if (lv <= 20) LogEvent(names.af_level_start, names.af_level_param_id, std::to_string(lv), kAppsFlyer);
    if (lv <= 99) LogEvent(fmt::format("{0}{1}", names.start_level_x, lv), nullptr, kFirebase);
    ParameterBuilder start;
    // play_times is read here before LogVynStartLevel calls IncreasePlayTimes, so this event
    // carries the count from before the start and vyn_start_level the one after it.
    start.Add(names.level_param_id, lv)
        .Add("play_times", UserData::PlayTimes())
        .Add("restart", lv < previous)
        .Add("current_gold", UserData::CurrentCoin())
        .Add(names.level_param_timestamp, self.levelStartTimeStamp)
        .Add(names.level_param_mode_id, mode);
    if (levelDataName) start.Add("level_data", *levelDataName);
    start.Add("failcount", LevelFailedCount(self.currentLevelId));
    LogEvent(names.level_start, &start, kFirebaseByteBrew);
    // The false keeps the level-start event just sent from going out twice; the call does the
    // rest, opening the level in LogVynStartLevel.
    LogLevelStart(std::to_string(lv), false, std::nullopt);
}

void Tracking::LogLevelStart(const std::string& lv, bool logEventStart,
                             std::optional<std::string> levelDataName) {
    Tracking& self = Self();
    const TrackingEvent& names = Catalogue();
    if (self.isPlayingInLevel) EndRunningLevel(self.currentLevelId);
    self.currentLevelId = lv;
    if (logEventStart) {
        ParameterBuilder start;
        start.Add(names.level_param_id, lv)
            .Add("play_times", UserData::PlayTimes())
            .Add("current_gold", UserData::CurrentCoin())
            .Add("is_hard", self.isLevelHard)
            .Add(names.level_param_timestamp, self.levelStartTimeStamp)
            .Add(names.level_param_mode_id, self.currentLevelModeIndex);
        if (levelDataName) start.Add("level_data", *levelDataName);
        start.Add("failcount", LevelFailedCount(self.currentLevelId));
        LogEvent(names.level_start, &start, kFirebaseByteBrew);
    }
    ParameterBuilder extra;
    if (levelDataName) extra.Add("level_data", *levelDataName);
    LogVynStartLevel(lv, &extra, kFirebaseByteBrew);
    if (levelDataName && !levelDataName->empty()) SetUserProperty("level_data", *levelDataName);
}

// Opens a level. Unlike LogLevelStart it does not close one that is still running: it logs the
// error and leaves the running level untouched. Extras are copied, so the caller's builder stays
// as it was, and their values win over those added here.
void Tracking::LogVynStartLevel(const std::string& levelId, const ParameterBuilder* extraParams,
                                Service service) {
    Tracking& self = Self();
    if (self.isPlayingInLevel) {
        LogStillPlaying(self.currentLevelId);
        return;
    }
    ParameterBuilder params = extraParams ? *extraParams : ParameterBuilder{};
    // The duration, start time and background flag are reset together: a leftover duration would
    // count towards this level, and a leftover flag would make LogVynEndLevel skip the last
    // stretch.
    self.levelDuration = 0;
    self.levelStartTime = self.NowSeconds();
    self.levelInBackground = false;
    self.currentLevelId = levelId;
    self.isPlayingInLevel = true;
    self.AddLevelId(params);
    UserData::IncreasePlayTimes();
    params.Add("play_times", UserData::PlayTimes()).Add("failcount", LevelFailedCount(self.currentLevelId));
    LogEvent("vyn_start_level", &params, service);
}

// Closes the running level and settles its duration; with no level running it does nothing, so a
// second end sends no second event.
void Tracking::LogVynEndLevel(const ParameterBuilder* extraParams, Service service) {
    Tracking& self = Self();
    if (!self.isPlayingInLevel) return;
    ParameterBuilder params = extraParams ? *extraParams : ParameterBuilder{};
    self.isPlayingInLevel = false;
    self.AddLevelId(params);
    // Read before the last stretch is added: until then the duration is above 0 only if a loss of
    // focus has added time.
    params.Add("resume_from_background", self.levelDuration > 0 ? 1 : 0);
    // A level ended in the background has its last stretch counted already.
    if (!self.levelInBackground) self.levelDuration += self.NowSeconds() - self.levelStartTime;
    self.levelInBackground = false;
    params.Add(ParamDurations, LevelDuration());
    LogEvent("vyn_end_level", &params, service);
}

// Ends a level with `win` true, false or absent. Progress is handled first, then the result
// events, then the level-end event with the whole summary. An absent result counts as a win for
// progress and status but sends no win or lose event. With no level running, the call does
// nothing.
void Tracking::LogLevelCompleted(std::optional<bool> win, bool skip, const std::string& reason,
                                 const ParameterBuilder* extra, std::optional<std::string> levelDataName) {
    Tracking& self = Self();
    if (!self.isPlayingInLevel) return;
    const TrackingEvent& names = Catalogue();
    // Taken now because LogVynEndLevel adds the last stretch to levelDuration; read afterwards, it
    // would be true for nearly every level.
    const bool resumed = self.levelDuration > 0;
    SetUserProperty(names.property_last_level, self.currentLevelId.empty()
                                                   ? std::to_string(self.currentLevelIndex)
                                                   : self.currentLevelId);
    // Raised before the events below, so each failcount includes this loss. Only an explicit false
    // counts; an absent result does not.
    if (win == false) InCreaseLevelFailedCount(self.currentLevelId);
    ParameterBuilder B;
    // Entered once for each new highest level: with 7 stored, finishing 8 gets in and finishing 8
    // again does not, because SetLastLevelCompleted has raised the mark.
    if (win.value_or(true) && self.currentLevelIndex > LastLevelCompleted()) {
        if (self.currentLevelIndex <= 20) {
            LogEvent(fmt::format("{0}{1}", names.af_complete_level_x, self.currentLevelIndex),
                     names.af_level_param_id, self.currentLevelId, kAppsFlyer);
            self.StartLevelParamId(extra, B, names.level_param_id);
            B.Add(names.level_param_duration, LevelDuration());
            LogEvent(names.checkpoint_x + self.currentLevelId, &B, kFirebase);
        }
        SetLastLevelCompleted(self.currentLevelIndex);
        self.StartLevelParamId(extra, B, names.af_level_param_id);
        LogEvent(names.af_level_achieved, &B, kAppsFlyer);
        SetUserProperty(names.property_level_max, self.currentLevelId);
        SetUserProperty(names.property_current_level, std::to_string(self.currentLevelIndex + 1));
    }
    if (win.has_value()) {
        const bool won = *win;
        if (self.currentLevelIndex >= 1 && self.currentLevelIndex <= 99)
            LogEvent((won ? names.win_level_x : names.lose_level_x) + self.currentLevelId, nullptr,
                     kFirebase);
        self.StartLevelParamId(extra, B, names.af_level_param_id);
        LogEvent(won ? names.af_level_win : names.af_level_lose, &B, kAppsFlyer);
        ParameterBuilder end;
        // Given as text, since ToText would spell a bool as True or False.
        end.Add("win", won ? "true" : "false").Add("reason", reason);
        if (levelDataName) end.Add("level_data", *levelDataName);
        end.Add("failcount", LevelFailedCount(self.currentLevelId));
        // Must run before LevelDuration is read again below, since it adds the stretch since the
        // last start or resume: 30 s before a break and 10 s after it are reported as 40.
        LogVynEndLevel(&end, kFirebaseByteBrew);
        self.StartLevelParamId(extra, B, names.level_param_id);
        B.Add(names.level_param_duration, LevelDuration());
        if (levelDataName) B.Add("level_data", *levelDataName);
        if (won) {
            LogEvent(names.win_level, &B, kFirebaseByteBrew);
        } else {
            B.Add("reason", reason).Add("failcount", LevelFailedCount(self.currentLevelId));
            LogEvent(names.lose_level, &B, kFirebaseByteBrew);
        }
    } else {
        // Without a result the level is closed here just the same, so isPlayingInLevel is cleared
        // and the duration settled on either path.
        ParameterBuilder end;
        if (levelDataName) end.Add("level_data", *levelDataName);
        LogVynEndLevel(&end, kFirebaseByteBrew);
    }
    self.StartLevelParamId(extra, B, names.level_param_id);
    // `skip` outranks the result: a skipped level with win false has the status skip while its win
    // field says false.
    B.Add("status", skip ? "skip" : (win == false ? "lose" : "win"))
        .Add("failcount", LevelFailedCount(self.currentLevelId))
        .Add("resume_from_background", resumed ? 1 : 0)
        .Add(names.level_param_mode_id, self.currentLevelModeIndex)
        .Add(names.level_param_duration, LevelDuration())
        .Add(names.level_param_timestamp, self.levelStartTimeStamp)
        .Add("win", win.value_or(true) ? "true" : "false");
    LogEvent(names.level_end, &B, kFirebaseByteBrew);
}

void Tracking::LogLevelRevive(const ParameterBuilder* param) {
    Tracking& self = Self();
    const TrackingEvent& names = Catalogue();
    ParameterBuilder revive = param ? *param : ParameterBuilder{};
    revive.Add(names.level_param_id, self.currentLevelIndex)
        .Add(names.level_param_timestamp, self.levelStartTimeStamp)
        .Add(names.level_param_mode_id, self.currentLevelModeIndex);
    LogEvent(names.level_revive, &revive, kFirebaseByteBrew);
}

// Until SetCurrentLevel has stored a value, the level in UserData is the answer. LogLevelStart
// with a number keeps the stored one up to date.
std::int32_t Tracking::CurrentLevel() {
    return engine::PlayerPrefs::GetInt(kCurrentLevelKey, UserData::CurrentLevel());
}

void Tracking::SetCurrentLevel(std::int32_t level) {
    engine::PlayerPrefs::SetInt(kCurrentLevelKey, level);
}

std::int32_t Tracking::LastLevelCompleted() {
    return SecureData::GetInt(kLastCompletedLevelKey, 0);
}

// Only raises the mark: with 12 stored, 9 is ignored. Replaying an old level therefore costs no
// progress.
void Tracking::SetLastLevelCompleted(std::int32_t level) {
    if (level > LastLevelCompleted()) SecureData::SetInt(kLastCompletedLevelKey, level);
}

// Compares the highest completed level with the one last started: completing 8 for the first time
// makes it true, and starting 9 makes it false until 9 is completed.
bool Tracking::IsWinLastLevel() {
    return LastLevelCompleted() == CurrentLevel();
}

// Whole seconds of the level's play, the fraction dropped: 40.9 gives 40. While a level runs, the
// stretch since the last start or resume is not in it yet; after the end the figure stays until
// the next start.
std::int32_t Tracking::LevelDuration() {
    const Tracking* self = Instance();
    if (!self) return 0;
    const double whole = std::trunc(self->levelDuration);
    // The bounds are tested first because converting a double that does not fit into an int32 is
    // undefined behaviour.
    if (whole >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (whole <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<std::int32_t>(whole);
}

// Counts are kept per level id, under keys such as failed_level_7_count. InCreaseLevelFailedCount
// writes the same key, so the two formats must stay alike.
std::int32_t Tracking::LevelFailedCount(std::string_view levelId) {
    if (levelId.empty()) return 0;
    return SecureData::GetInt(fmt::format("failed_level_{0}_count", levelId), 0);
}

void Tracking::InCreaseLevelFailedCount(std::string_view levelId) {
    const std::string key = fmt::format("failed_level_{0}_count", levelId);
    SecureData::SetInt(key, SecureData::GetInt(key, 0) + 1);
}

bool Tracking::IsPlayingInLevel() {
    const Tracking* self = Instance();
    return self && self->isPlayingInLevel;
}

// The progression calls go straight to ByteBrew, past LogEvent: no name check is made, and the
// custom service does not hear of them.
void Tracking::LogProgressStart(const std::string& enviroment, const std::string& stage,
                                const std::string& value) {
    RecordProgress("start", enviroment, stage);
    if (auto* byteBrew = VynByteBrewAnalytics::Instance())
        byteBrew->LogProgressStart(enviroment, stage, value);
}

void Tracking::LogProgressComplete(const std::string& enviroment, const std::string& stage,
                                   const std::string& value) {
    RecordProgress("complete", enviroment, stage);
    if (auto* byteBrew = VynByteBrewAnalytics::Instance())
        byteBrew->LogProgressComplete(enviroment, stage, value);
}

void Tracking::LogProgressFail(const std::string& enviroment, const std::string& stage,
                               const std::string& value) {
    RecordProgress("fail", enviroment, stage);
    if (auto* byteBrew = VynByteBrewAnalytics::Instance())
        byteBrew->LogProgressFail(enviroment, stage, value);
}

// ---- Retention ----

DateTime Tracking::FirstLoginDate() {
    return SecureData::GetDateTime(FirstLoginDateKey, Now());
}

void Tracking::SetFirstLoginDate(const DateTime& value) {
    SecureData::SetDateTime(FirstLoginDateKey, value);
}

DateTime Tracking::LastLoginDate() {
    return SecureData::GetDateTime(LastLoginDateKey, Now());
}

void Tracking::SetLastLoginDate(const DateTime& value) {
    SecureData::SetDateTime(LastLoginDateKey, value);
}

// Counts calendar days, not spans of 24 hours: first opened at 23:00, the app has retention 1 two
// hours later. A device date set back before the first day gives 0 instead of a negative number.
std::int32_t Tracking::Retention() {
    const std::int64_t today = LocalDay(Now());
    const std::int64_t first = LocalDay(FirstLoginDate());
    return today > first ? static_cast<std::int32_t>(today - first) : 0;
}

std::int32_t Tracking::DaysPlayed() {
    return SecureData::GetInt(kTotalDaysPlayedKey, 0);
}

void Tracking::SetDaysPlayed(std::int32_t value) {
    SecureData::SetInt(kTotalDaysPlayedKey, value);
}

void Tracking::LogRetention() {
    const DateTime now = Now();
    // Asks for the key because FirstLoginDate answers with the present time when nothing is stored
    // and so cannot show that this is the first login.
    if (!SecureData::HasKey(FirstLoginDateKey)) {
        SetFirstLoginDate(now);
        SetDaysPlayed(1);
    }
    SetLastLoginDate(now);
    if (LocalDay(LastLoginDate()) > LocalDay(FirstLoginDate())) SetDaysPlayed(DaysPlayed() + 1);
    // Fetched after the dates are stored, so a missing catalogue stops the two properties and not
    // the bookkeeping.
    const TrackingEvent& names = Catalogue();
    SetUserProperty(names.property_days_played, std::to_string(DaysPlayed()));
    SetUserProperty(names.property_retention_day, std::to_string(Retention()));
}

// ---- Application flow, interface, errors and memory ----

void Tracking::LogOpenApp(const std::string& versionName, std::int32_t versionCode) {
    (void)versionName, (void)versionCode;  // read afresh, as every event's app info is
    const Tracking& self = Self();
    const TrackingEvent& names = Catalogue();
    ParameterBuilder info;
    self.AddAppInfo(info);
    if (UserData::FirstInstall()) LogEvent("ftue_open_app", &info, kFirebaseByteBrew);
    LogEvent("vyn_open_app", &info, kFirebaseByteBrew);
    LogEvent(names.open_app, &info, kFirebaseByteBrew);
}

void Tracking::LogLoadingStart() {
    const TrackingEvent& names = Catalogue();
    if (UserData::FirstInstall()) LogEvent("ftue_loading_start", nullptr, kFirebaseByteBrew);
    LogEvent("vyn_loading_start", nullptr, kFirebaseByteBrew);
    LogEvent(names.loading_start, nullptr, kFirebaseByteBrew);
}

void Tracking::LogLoadingAsyncEnd(float durationSeconds, std::int32_t percentage) {
    ParameterBuilder params;
    params.Add(ParamDurations, durationSeconds).Add("fake_progress", percentage);
    LogEvent("loading_async_complete", &params, kFirebaseByteBrew);
}

void Tracking::LogLoadingEnd(float durationSeconds) {
    const TrackingEvent& names = Catalogue();
    // Made text for the overload with a single name and value: 2.5f becomes "2.5".
    const std::string durations = ToText(durationSeconds);
    if (UserData::FirstInstall()) LogEvent("ftue_loading_end", ParamDurations, durations, kFirebaseByteBrew);
    LogEvent("vyn_loading_end", ParamDurations, durations, kFirebaseByteBrew);
    LogEvent(names.loading_end, nullptr, kFirebaseByteBrew);
}

void Tracking::LogEnterHomeScene(float durationSeconds) {
    const std::string durations = ToText(durationSeconds);
    if (UserData::FirstInstall())
        LogEvent("ftue_enter_home_scene", ParamDurations, durations, kFirebaseByteBrew);
    LogEvent("enter_homescene", ParamDurations, durations, kFirebaseByteBrew);
}

void Tracking::LogTutStart() {
    if (UserData::FirstInstall()) LogEvent("ftue_tut_start", nullptr, kFirebaseByteBrew);
    LogEvent("tut_start", nullptr, kFirebaseByteBrew);
}

void Tracking::LogTutComplete() {
    if (UserData::FirstInstall()) LogEvent("ftue_tut_complete", nullptr, kFirebaseByteBrew);
    LogEvent("tut_complete", nullptr, kFirebaseByteBrew);
}

void Tracking::LogTutStart(const std::string& tutStep) {
    LogEvent("tutorial_start", "tut_id", tutStep, kFirebaseByteBrew);
    // Opens a ByteBrew progression beside the event. LogTutEnd completes it under the same
    // "FTUE_Tut" environment, so both need the same tutStep to match up.
    LogProgressStart("FTUE_Tut", tutStep, "");
}

void Tracking::LogTutEnd(const std::string& tutStep) {
    LogEvent("tutorial_completed", "tut_id", tutStep, kFirebaseByteBrew);
    LogProgressComplete("FTUE_Tut", tutStep, "");
}

void Tracking::LogScreen(const std::string& screenName) {
    LogEvent("vyn_screenview", ParamPlacement, screenName, kFirebaseByteBrew);
}

void Tracking::LogUIFrame(const std::string& screenName, const std::string& frameName) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder appear;
    appear.Add("screen_name", screenName).Add("name", frameName);
    LogEvent("ui_appear", &appear, kFirebaseByteBrew);
    LogEvent(names.frame_show, names.frame_show_param, frameName, kFirebaseByteBrew);
}

void Tracking::LogButtonClick(const std::string& buttonName, const std::string& screenName, bool separate,
                              bool matchScreenName) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder click;
    click.Add(ParamPlacement, buttonName).Add("screen_name", screenName).Add("name", buttonName);
    LogEvent("button_click", &click, kFirebaseByteBrew);
    // Adds an event named after the button: "play" on "home" gives the prefix followed by play, or
    // by play_home with matchScreenName. The finished name must stay under 40 bytes.
    if (separate)
        LogEvent(names.button_click_x + buttonName + (matchScreenName ? "_" + screenName : std::string()),
                 nullptr, kFirebaseByteBrew);
}

void Tracking::LogUseCurrency(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder use;
    use.Add(names.level_param_id, Self().currentLevelId).Add(names.use_currency_param, placement);
    LogEvent(names.use_currency, &use, kFirebaseByteBrew);
}

void Tracking::LogUseBooster(const std::string& boosterType) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder use;
    use.Add(names.level_param_id, Self().currentLevelId).Add(names.use_booster_param, boosterType);
    LogEvent(names.use_booster, &use, kFirebaseByteBrew);
}

// Writes the full message to the log first, then sends a shortened copy as an event and to
// Firebase's crash log. It takes no name from the catalogue, so it also works when the catalogue
// is the thing missing, as in LogAdImpression.
void Tracking::LogException(const std::string& className, const std::string& methodName,
                            const std::string& msg) {
    Logs::LogError("[Tracking][" + className + "." + methodName + "] Exception: " + msg);
    if (!engine::Engine::HasCurrent()) return;  // a kernel failure before the engine runs
    const Tracking* self = Instance();
    if (!self) return;
    const std::string cut = Cut(msg, 90, 90);
    ParameterBuilder params;
    params.Add(ParamErrorMsg, cut).Add("class", className).Add("method", methodName);
    self->AddAppInfo(params);
    LogEvent("exception", &params, kFirebaseByteBrew);
    if (auto* firebase = VynFirebaseAnalytic::Instance())
        firebase->LogCrashlytic("[" + className + "." + methodName + "] exception: " + cut);
}

void Tracking::OnLowMemory() {
    // Read before TrimHeap, so the report shows the heap as it was when the warning came.
    const engine::HeapUse heap = engine::ReadHeapUse();
    // 1,048,576 bytes are one MB here, and the division drops the remainder: 1,572,864 bytes are
    // reported as 1MB.
    const std::size_t allocated = heap.allocatedBytes / 1'048'576;
    const std::size_t idle = heap.idleBytes / 1'048'576;
    const int total = engine::Application::systemMemorySize();
    ParameterBuilder params;
    params.Add("model", engine::Application::deviceModel())
        .Add("total_ram", fmt::format("{0}MB", total))
        .Add("allocated", fmt::format("{0}MB", allocated))
        .Add("unuse_reserved", fmt::format("{0}MB", idle));
    LogEvent("lowmemory", &params, kFirebaseByteBrew);
    if (auto* firebase = VynFirebaseAnalytic::Instance())
        firebase->LogCrashlytic(fmt::format(
            "OnLowMemory: allocated={0}MB, unusedReserved={1}MB, totalSystem={2}MB", allocated, idle, total));
    // The allocator hands the memory nothing holds back to the system.
    engine::TrimHeap();
}

// ---- Advertisements ----

namespace {

// Shared by the loaded events: the first name goes to AppsFlyer, the other two to Firebase and
// ByteBrew. All three arguments are plain strings, so swapped names would compile and go to the
// wrong service.
void SendLoaded(const std::string& appsFlyer, const std::string& firebase, const std::string& vyn) {
    Tracking::LogEvent(appsFlyer, nullptr, kAppsFlyer);
    Tracking::LogEvent(firebase, nullptr, kFirebaseByteBrew);
    Tracking::LogEvent(vyn, nullptr, kFirebaseByteBrew);
}

void SendDisplayed(const std::string& appsFlyer, const std::string& firebase, const std::string& vyn,
                   const std::string& placement, std::string_view mediation) {
    Tracking::LogEvent(appsFlyer, nullptr, kAppsFlyer);
    ParameterBuilder params;
    params.Add(Tracking::ParamPlacement, placement).Add(Tracking::ad_platform, mediation);
    Tracking::LogEvent(firebase, &params, kFirebaseByteBrew);
    Tracking::LogEvent(vyn, &params, kFirebaseByteBrew);
}

std::string FormatName(api::ads::AdSlotFormat format) {
    return std::string(api::ads::ToString(format));
}

// The user properties of a display: the format's last placement, the last placement of any format
// and the format's displays so far.
void SetShowProperties(const std::string& lastOfFormat, const std::string& totalOfFormat,
                       const std::string& placement, std::int32_t shown) {
    Tracking::SetUserProperty(lastOfFormat, placement);
    Tracking::SetUserProperty(Catalogue().last_placement, placement);
    Tracking::SetUserProperty(totalOfFormat, std::to_string(shown));
}

// "Open" for app-open ads, the format's name otherwise.
std::string AdsEventFormat(api::ads::AdSlotFormat format) {
    // Used in the names that start with ads_, so a failed app-open load is sent as ads_Open_fail;
    // the built af_ and vyn_ad_ names take FormatName in lower case instead.
    return format == api::ads::AdSlotFormat::AOA ? "Open" : FormatName(format);
}

}  // namespace

void Tracking::LogAdImpression(Mediation mediation, const std::string& adNetwork,
                               const std::string& adUnitName, AdSlotFormat adType,
                               const std::string& currency, double revenue, const std::string& adCountry,
                               const std::string& adPrecision, const std::string& placement,
                               std::optional<double> adLtv) {
    (void)adCountry, (void)adPrecision, (void)adLtv;
    // AdMob reports paid amounts in millionths of the currency unit: 2500 becomes 0.0025. The
    // parameter itself is changed, so each use below, the error text included, has the converted
    // amount.
    if (mediation == Mediation::admob) revenue /= 1'000'000;
    const std::string mediationName(ToString(mediation));
    try {
        // Inside the try, so a missing catalogue is reported through LogException and does not
        // reach the ad code that called.
        const TrackingEvent& names = Catalogue();
        ParameterBuilder P;
        // An empty currency is sent as USD in these parameters, while AppsFlyer's own currency
        // argument below gets the text as given.
        P.Add(ad_platform, mediationName)
            .Add(ParamPlacement, placement)
            .Add(ad_source, adNetwork)
            .Add(ad_unit_name, adUnitName)
            .Add(ad_format, UpperCase(FormatName(adType)))
            .Add(currencyName, currency.empty() ? std::string("USD") : currency)
            .Add(valueRevenue, revenue)
            .Add("rev", revenue)
            .Add(names.level_param_id, CurrentLevel());
        Self().AddAppInfo(P);
        // From here the wrappers are called directly, since AppsFlyer and ByteBrew take revenue
        // through calls of their own. That bypasses LogEvent with its name check, record and
        // routing, so each send needs its own Record call beside it.
        if (auto* appsFlyer = VynAppsFlyerAnalytic::Instance())
            appsFlyer->LogAdRevenue(static_cast<int>(mediation), adNetwork, revenue, currency, P);
        Record("ad_revenue", &P, kAppsFlyer);
        if (auto* firebase = VynFirebaseAnalytic::Instance()) {
            firebase->LogEvent("ad_impression", &P);
            firebase->LogEvent("vyn_ad_impression", &P);
            firebase->LogEvent(names.ad_revenue_sdk, &P);
        }
        Record("ad_impression", &P, kFirebase);
        Record("vyn_ad_impression", &P, kFirebase);
        Record(names.ad_revenue_sdk, &P, kFirebase);
        if (auto* byteBrew = VynByteBrewAnalytics::Instance()) {
            byteBrew->LogAdRevenue(FormatName(adType), mediationName, adUnitName, revenue);
            byteBrew->LogEvent("vyn_ad_impression", &P);
        }
        Record("vyn_ad_impression", &P, Service::ByteBrew);
        if (CustomService* custom = GetCustomService()) custom->LogCustomEvent("ad_impression", &P);
    } catch (const std::exception& error) {
        LogException("Tracking", "LogAdImpression",
                     fmt::format("mediation={0}, adNetwork={1}, adType={2}, revenue={3}, errmsg={4}",
                                 mediationName, adNetwork, FormatName(adType), revenue, error.what()));
    }
}

void Tracking::LogAdAOAAvailable() {
    const TrackingEvent& names = Catalogue();
    SendLoaded(names.af_aoa_api_called, names.ad_aoa_loaded, names.vyn_ad_aoa_loaded);
}

void Tracking::LogAdNativeAvailable() {
    const TrackingEvent& names = Catalogue();
    SendLoaded(names.af_native_api_called, names.ad_native_loaded, names.vyn_ad_native_loaded);
}

void Tracking::LogAdInterAvailable() {
    const TrackingEvent& names = Catalogue();
    SendLoaded(names.af_inters_api_called, names.ad_inter_loaded, names.vyn_ad_inter_loaded);
}

void Tracking::LogAdRewardVideoAvailable() {
    const TrackingEvent& names = Catalogue();
    SendLoaded(names.af_rewarded_api_called, names.ad_reward_loaded, names.vyn_ad_reward_loaded);
}

void Tracking::LogAdRewardInterAvailable() {
    const TrackingEvent& names = Catalogue();
    SendLoaded(names.af_rewarded_inter_api_called, names.ad_reward_inter_loaded,
               names.vyn_ad_reward_inter_loaded);
}

void Tracking::LogAdAOADisplayed(const std::string& placement, Mediation mediation) {
    const TrackingEvent& names = Catalogue();
    SendDisplayed(names.af_aoa_displayed, names.ad_aoa_show, names.vyn_ad_aoa_show, placement,
                  ToString(mediation));
}

void Tracking::LogAdBannerDisplayed(const std::string& placement, Mediation mediation) {
    const TrackingEvent& names = Catalogue();
    SendDisplayed(names.af_banner_displayed, names.ad_banner_show, names.vyn_ad_banner_show, placement,
                  ToString(mediation));
}

void Tracking::LogAdMRecDisplayed(const std::string& placement, Mediation mediation) {
    const TrackingEvent& names = Catalogue();
    SendDisplayed(names.af_mrec_displayed, names.ad_mrec_show, names.vyn_ad_mrec_show, placement,
                  ToString(mediation));
}

void Tracking::LogAdNativeDisplayed(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    SendDisplayed(names.af_native_displayed, names.ad_native_show, names.vyn_ad_native_show, placement,
                  "admob");
}

void Tracking::LogAdInterEligible(const std::string& placement, bool canshow, std::int32_t playtimesCanShow,
                                  std::int32_t levelCanShow) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder P;
    P.Add(ParamPlacement, placement)
        .Add(ParamVersionName, engine::Application::version())
        .Add(ParamVersionCode, VersionCode())
        .Add("canshow", canshow);
    // The limits and the player's own figures go along only when the ad is refused, so the two can
    // be compared, such as ad_level_canshow 5 against user_current_level 3.
    if (!canshow)
        P.Add("ad_playtimes_canshow", playtimesCanShow)
            .Add("ad_level_canshow", levelCanShow)
            .Add("user_playtimes", UserData::PlayTimes())
            .Add("user_current_level", CurrentLevel());
    LogEvent(names.af_inters_ad_eligible, nullptr, kAppsFlyer);
    LogEvent(names.ad_inter_eligible, &P, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_inter_eligible, &P, kFirebaseByteBrew);
}

void Tracking::LogAdInterPassedCappingTime(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    LogEvent(names.af_inters_passed_capping_time, nullptr, kAppsFlyer);
    LogEvent(names.ad_inter_passed_capping_time, ParamPlacement, placement, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_inter_passed_capping_time, ParamPlacement, placement, kFirebaseByteBrew);
}

void Tracking::LogAdRewardVideoEligible(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder P;
    P.Add(ParamPlacement, placement)
        .Add(ParamPlacementAdReward, placement)
        .Add(ParamVersionName, engine::Application::version())
        .Add(ParamVersionCode, VersionCode());
    LogEvent(names.af_rewarded_ad_eligible, nullptr, kAppsFlyer);
    LogEvent(names.ad_reward_eligible, &P, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_reward_eligible, &P, kFirebaseByteBrew);
}

void Tracking::LogAdRewardInterEligible(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder P;
    P.Add(ParamPlacement, placement).Add(ParamPlacementAdReward, placement);
    LogEvent(names.af_rewarded_inter_ad_eligible, nullptr, kAppsFlyer);
    LogEvent(names.ad_reward_inter_eligible, &P, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_reward_inter_eligible, &P, kFirebaseByteBrew);
}

void Tracking::LogAdInterDisplayed(const std::string& placement, Mediation mediation) {
    const TrackingEvent& names = Catalogue();
    // The count includes this display and is stored before any event goes out. From a stored 19, n
    // is 20 and the numbered AppsFlyer event is sent; the next display makes 21 and sends none.
    const std::int32_t n = InterShowCount() + 1;
    SetInterShowCount(n);
    if (n <= 20)
        LogEvent(fmt::format("{0}{1}", names.af_inters_displayed_xcount, n), ParamPlacement, placement,
                 kAppsFlyer);
    LogEvent(names.af_inters_displayed, ParamPlacement, placement, kAppsFlyer);
    // The placement becomes part of the event name, so an overlong one is refused by LogEvent
    // while the other events still go out.
    LogEvent(names.ad_inter_show_x + placement, nullptr, kFirebase);
    // Firebase's numbered events have their own bound, taken from the catalogue, apart from
    // AppsFlyer's fixed 20.
    if (n <= names.ad_inter_show_xcount_MaxEventCount)
        LogEvent(fmt::format("{0}{1}", names.ad_inter_show_xcount, n), nullptr, kFirebase);
    ParameterBuilder params;
    params.Add(ParamPlacement, placement).Add(ad_platform, ToString(mediation));
    LogEvent(names.ad_inter_show, &params, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_inter_show, &params, kFirebaseByteBrew);
    SetShowProperties(names.last_placement_inter, names.total_interstitial_ads, placement, n);
}

void Tracking::LogAdRewardVideoDisplayed(const std::string& placement, Mediation mediation) {
    const TrackingEvent& names = Catalogue();
    const std::int32_t n = RewardedVideoShowCount() + 1;
    SetRewardedVideoShowCount(n);
    if (n <= 20)
        LogEvent(fmt::format("{0}{1}", names.af_rewarded_displayed_xcount, n), ParamPlacement, placement,
                 kAppsFlyer);
    ParameterBuilder P;
    P.Add(ParamPlacement, placement)
        .Add(ParamPlacementAdReward, placement)
        .Add(ad_platform, ToString(mediation))
        .Add(ParamVersionName, engine::Application::version())
        .Add(ParamVersionCode, VersionCode());
    // Two lists are needed: Q, with the placement under a catalogue name and the level id, serves
    // the AppsFlyer event and ad_reward_show; P, with platform and version, serves
    // vyn_ad_reward_show alone.
    ParameterBuilder Q;
    Q.Add(names.af_rewarded_displayed_param_placement, placement)
        .Add(names.level_param_id, Self().currentLevelId);
    LogEvent(names.af_rewarded_displayed, &Q, kAppsFlyer);
    LogEvent(names.ad_reward_show_x + placement, nullptr, kFirebase);
    if (n <= names.ad_reward_show_xcount_MaxEventCount)
        LogEvent(fmt::format("{0}{1}", names.ad_reward_show_xcount, n), nullptr, kFirebase);
    LogEvent(names.ad_reward_show, &Q, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_reward_show, &P, kFirebaseByteBrew);
    SetShowProperties(names.last_placement_rewarded_video, names.total_rewarded_video_ads, placement, n);
}

void Tracking::LogAdRewardInterDisplayed(const std::string& placement, Mediation mediation) {
    const TrackingEvent& names = Catalogue();
    const std::int32_t n = RewardedInterShowCount() + 1;
    SetRewardedInterShowCount(n);
    // This numbered name is built here, not from the catalogue: n = 3 gives
    // af_rewarded_inter_displayed_3_times. Firebase gets no numbered event for this format.
    if (n <= 20)
        LogEvent(fmt::format("af_rewarded_inter_displayed_{0}_times", n), ParamPlacement, placement,
                 kAppsFlyer);
    ParameterBuilder P;
    P.Add(ParamPlacement, placement)
        .Add(ParamPlacementAdReward, placement)
        .Add(ad_platform, ToString(mediation));
    LogEvent(names.af_rewarded_inter_displayed, ParamPlacement, placement, kAppsFlyer);
    LogEvent(names.ad_reward_inter_show_x + placement, nullptr, kFirebase);
    LogEvent(names.ad_reward_inter_show, &P, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_reward_inter_show, &P, kFirebaseByteBrew);
    SetShowProperties(names.last_placement_rewarded_inter, names.total_rewarded_inter_ads, placement, n);
}

void Tracking::LogAdRewardVideoCompleted(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder P;
    P.Add(ParamPlacement, placement).Add(ParamPlacementAdReward, placement);
    LogEvent(names.af_rewarded_completed, ParamPlacement, placement, kAppsFlyer);
    LogEvent(names.ad_reward_completed, &P, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_reward_completed, &P, kFirebaseByteBrew);
}

void Tracking::LogAdRewardInterCompleted(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    ParameterBuilder P;
    P.Add(ParamPlacement, placement).Add(ParamPlacementAdReward, placement);
    LogEvent(names.af_rewarded_inter_completed, ParamPlacement, placement, kAppsFlyer);
    LogEvent(names.ad_reward_inter_completed, &P, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_reward_inter_completed, &P, kFirebaseByteBrew);
}

void Tracking::LogAdInterClicked(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    LogEvent(names.ad_inter_click, ParamPlacement, placement, kFirebaseByteBrew);
    LogEvent(names.vyn_ad_inter_click, ParamPlacement, placement, kFirebaseByteBrew);
}

void Tracking::LogAdInterClosed(const std::string& placement) {
    const TrackingEvent& names = Catalogue();
    // Relies on LogAdInterDisplayed having raised the count when the ad opened: 1 means the ad
    // being closed is the first one counted.
    if (InterShowCount() == 1) LogEvent("ftue_inter_close", ParamPlacement, placement, kFirebaseByteBrew);
    LogEvent(names.ad_inter_close, ParamPlacement, placement, kFirebaseByteBrew);
}

void Tracking::LogAdFailedToLoad(AdSlotFormat adType, const std::string& err) {
    const TrackingEvent& names = Catalogue();
    // Errors of up to 90 bytes go out whole, and longer ones as their first 80.
    const std::string error = Cut(err, 90, 80);
    const std::string T = FormatName(adType);
    const std::string t = LowerCase(T);
    std::string appsFlyer;
    if (adType == AdSlotFormat::Inter) appsFlyer = names.af_inters_load_fail;
    if (adType == AdSlotFormat::Reward) appsFlyer = names.af_rewarded_load_fail;
    // Formats without a catalogue name get a built one, and so do the two above if the catalogue
    // leaves theirs empty.
    if (appsFlyer.empty()) appsFlyer = "af_" + t + "_api_failed";
    LogEvent(appsFlyer, ParamErrorMsg, error, kAppsFlyer);
    LogEvent("ads_" + AdsEventFormat(adType) + "_fail", ParamErrorMsg, error, kFirebaseByteBrew);
    LogEvent("vyn_ad_" + t + "_load_fail", ParamErrorMsg, error, kFirebaseByteBrew);
}

void Tracking::LogAdFailedToShow(AdSlotFormat adType, const std::string& placement, const std::string& err) {
    const std::string error = Cut(err, 90, 80);
    const std::string t = LowerCase(FormatName(adType));
    ParameterBuilder P;
    P.Add(ParamPlacement, placement).Add(ParamErrorMsg, error);
    Self().AddAppInfo(P);
    if (adType == AdSlotFormat::Reward || adType == AdSlotFormat::RewardInter)
        P.Add(ParamPlacementAdReward, placement);
    LogEvent("af_" + t + "_display_failed", &P, kAppsFlyer);
    LogEvent("vyn_ad_" + t + "_show_fail", &P, kFirebaseByteBrew);
    LogEvent("ads_" + AdsEventFormat(adType) + "_show_fail", &P, kFirebaseByteBrew);
}

// The three display counts live in PlayerPrefs and begin at 0. Setting one changes which numbered
// events are still sent: back at 0, the series starts again from 1.
std::int32_t Tracking::InterShowCount() {
    return engine::PlayerPrefs::GetInt(kInterShowCountKey, 0);
}

void Tracking::SetInterShowCount(std::int32_t value) {
    engine::PlayerPrefs::SetInt(kInterShowCountKey, value);
}

std::int32_t Tracking::RewardedInterShowCount() {
    return engine::PlayerPrefs::GetInt(kRewardedInterShowCountKey, 0);
}

void Tracking::SetRewardedInterShowCount(std::int32_t value) {
    engine::PlayerPrefs::SetInt(kRewardedInterShowCountKey, value);
}

std::int32_t Tracking::RewardedVideoShowCount() {
    return engine::PlayerPrefs::GetInt(kRewardedVideoShowCountKey, 0);
}

void Tracking::SetRewardedVideoShowCount(std::int32_t value) {
    engine::PlayerPrefs::SetInt(kRewardedVideoShowCountKey, value);
}

}  // namespace vyn::api::analytics
