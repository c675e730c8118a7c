/*
 * Simulates a device's notification service on a timed job thread. SendNotification stores an
 * entry, saves the schedule and arms a job; when the job runs, Fire looks the entry up again,
 * journals it, moves it to its next time or erases it, and shows a toast. Only after releasing
 * mutex_ does Fire hand the notice to Deliver, which calls the listeners under locks of their own.
 * The schedule, the shown list, the channels, the permission answer and the sheet ids are shared
 * under mutex_. Jobs are not withdrawn: they find out from the current state that they are out of
 * date.
 */
#include "platform/notifications/sim/NotificationCenterSim.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::sim {
namespace {
using notifications::PermissionStatus;
using Clock = std::chrono::system_clock;
using std::chrono::milliseconds;

constexpr std::string_view kPermissionKey = "permission";
constexpr std::string_view kPermissionDelayKey = "permissionDelaySeconds";
constexpr std::string_view kInitializeKey = "initializeSucceeds";
constexpr std::string_view kDeviceClockKey = "deviceClock";
constexpr std::string_view kToastKey = "toastSeconds";
// The order must match NotificationPermissionAnswer, because AnswerName indexes this array with
// the enumerator and Load casts an index back to it.
constexpr std::array<std::string_view, 3> kAnswers = {"granted", "denied", "ask"};
constexpr double kMaxSeconds = 3600;
constexpr const char* kCloseButton = "Close";
constexpr const char* kAllowButton = "Allow";
constexpr const char* kDenyButton = "DontAllow";

std::string_view AnswerName(NotificationPermissionAnswer answer) {
    return kAnswers[static_cast<std::size_t>(answer)];
}

// Rounds to the nearest millisecond, since a decimal fraction times 1000 can land just below the
// whole number and truncation would lose one; 2.5 gives 2500.
milliseconds Milliseconds(double seconds) {
    return milliseconds(std::llround(seconds * 1000));
}

// The fire time is written in whole milliseconds, so any finer fraction is gone once the schedule
// has been read back.
nlohmann::json ToJson(const NotificationCenterSim::Scheduled& notification) {
    nlohmann::json json{{"id", notification.id},
                        {"channel", notification.channel},
                        {"title", notification.title},
                        {"text", notification.text},
                        {"fireTime", FormatUtcTime(notification.fireTime)}};
    // Left out for a notification shown once; ScheduledFrom reads the missing key as 0 and leaves
    // the interval absent.
    if (notification.repeatInterval) json["repeatMilliseconds"] = notification.repeatInterval->count();
    return json;
}

// The reverse of ToJson. An entry without a readable fire time or a positive id is refused as a
// whole, while missing texts are tolerated.
std::optional<NotificationCenterSim::Scheduled> ScheduledFrom(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto fireTime = ParseUtcTime(json.value("fireTime", ""));
    const int id = json.value("id", 0);
    if (!fireTime || id <= 0) return std::nullopt;
    NotificationCenterSim::Scheduled notification{
        id,          json.value("channel", ""), json.value("title", ""), json.value("text", ""), *fireTime,
        std::nullopt};
    const long long repeat = json.value("repeatMilliseconds", 0LL);
    // Keeps the rule that a stored interval is above zero, which NextAfter needs because it
    // divides by it.
    if (repeat > 0) notification.repeatInterval = milliseconds(repeat);
    return notification;
}

// The first of fireTime + k * interval (k >= 1) that lies after `now`.
Clock::time_point NextAfter(Clock::time_point fireTime, milliseconds interval, Clock::time_point now) {
    // With a fire time of 09:00, an interval of one hour and now at 11:30, two whole intervals
    // have passed and the result is 12:00. At exactly 11:00 the quotient is also 2, so the result
    // is again 12:00 and never now itself. If now lies before the fire time, the first repeat is
    // taken.
    const auto behind = std::chrono::duration_cast<milliseconds>(now - fireTime);
    const auto steps = behind.count() < 0 ? 0 : behind.count() / interval.count();
    return fireTime + interval * (steps + 1);
}
}  // namespace

std::optional<Clock::time_point> ParseUtcTime(std::string_view text) {
    const std::string copy(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    // %n stores the number of characters read and does not count towards the 6 conversions. It
    // must be 19, the length with every field at full width, so 2027-1-01T09:00:00, with 18, is
    // refused. This also guarantees that the substr below starts within the text.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    std::string_view rest = text.substr(19);
    int millis = 0;
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        int digits = 0;
        // Stops after three digits; a fourth stays in the rest and fails the comparison with Z
        // below.
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9' && digits < 3) {
            millis = millis * 10 + (rest.front() - '0');
            rest.remove_prefix(1);
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction to milliseconds: .25 is read as 25 and becomes 250, .5 becomes
        // 500.
        for (int i = digits; i < 3; ++i)
            millis *= 10;
    }
    if (rest != "Z") return std::nullopt;
    // The day is checked here only against 31; the length of the particular month is checked by
    // the round trip below. A leap second such as 23:59:60 is refused.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm does not reject an impossible date but carries it over: 2027-04-31 becomes 1 May.
    // Converting back then gives day 1 instead of 31, which exposes it.
    const std::time_t seconds = timegm(&utc);
    std::tm back{};
    gmtime_r(&seconds, &back);
    if (back.tm_mday != day || back.tm_mon != month - 1) return std::nullopt;  // 31 April and the like
    return Clock::from_time_t(seconds) + milliseconds(millis);
}

std::string FormatUtcTime(Clock::time_point time) {
    const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(time.time_since_epoch());
    auto seconds = sinceEpoch.count() / 1000;
    auto millis = sinceEpoch.count() % 1000;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder. For -250
    // ms this turns 0 s and -250 ms into -1 s and 750 ms, printed as 1969-12-31T23:59:59.750Z.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", utc, millis);
}

// Each default member value is passed as the fallback for its key, so the defaults live in the
// struct alone. The manual flag is not read from the file; a caller that wants it sets it
// afterwards.
NotificationSimSettings NotificationSimSettings::Load(NotificationPermissionAnswer permissionFallback) {
    const SimSettings file =
        SimSettings::Load(NotificationCenterSim::kName,
                          {kPermissionKey, kPermissionDelayKey, kInitializeKey, kDeviceClockKey, kToastKey});
    NotificationSimSettings settings;
    const std::string answer = file.Choice(kPermissionKey, AnswerName(permissionFallback), kAnswers);
    settings.permission = permissionFallback;
    for (std::size_t i = 0; i < kAnswers.size(); ++i)
        if (answer == kAnswers[i]) settings.permission = static_cast<NotificationPermissionAnswer>(i);
    // The default goes in as seconds and the result comes back as milliseconds, so 4000 would be
    // offered as 4.0 and return as 4000.
    settings.permissionDelay = Milliseconds(
        file.Number(kPermissionDelayKey, settings.permissionDelay.count() / 1000.0, 0, kMaxSeconds));
    settings.initializeSucceeds = file.Bool(kInitializeKey, settings.initializeSucceeds);
    const std::string clock = file.Text(kDeviceClockKey, "");
    if (!clock.empty()) {
        // A text that cannot be parsed leaves the value absent, which the constructor turns into
        // the system clock.
        settings.deviceClock = ParseUtcTime(clock);
        if (!settings.deviceClock)
            engine::Log::Warning(fmt::format(
                "[Sim] {}: \"{}\" must be a UTC time such as 2027-01-01T09:00:00Z; using the system clock",
                file.path().string(), kDeviceClockKey));
    }
    settings.toastDuration =
        Milliseconds(file.Number(kToastKey, settings.toastDuration.count() / 1000.0, 0.1, kMaxSeconds));
    return settings;
}

// A permission request whose status the simulator sets once the user has answered.
class NotificationCenterSim::Request final : public notifications::PermissionRequest {
public:
    explicit Request(PermissionStatus status) : status_(status) {}
    PermissionStatus Status() const override { return status_.load(); }
    void Set(PermissionStatus status) { status_.store(status); }

private:
    // Atomic because the app polls Status without taking mutex_, while Answer sets it on another
    // thread.
    std::atomic<PermissionStatus> status_;
};

NotificationCenterSim::NotificationCenterSim(const NotificationSimSettings& settings)
    : settings_(settings), journal_(kName), thread_(settings.manual) {
    // Both starting points must be set before LoadSchedule, which compares fire times with
    // DeviceNow and arms jobs from it.
    threadStart_ = thread_.Now();
    deviceStart_ = settings.deviceClock.value_or(Clock::now());
    // An overdue notification is armed with no delay, so its job may start while the schedule is
    // still being read; Fire then waits here until the lists are complete.
    std::lock_guard lock(mutex_);
    LoadSchedule();
}

NotificationCenterSim::~NotificationCenterSim() {
    std::lock_guard lock(mutex_);
    if (toastSheet_) SimScreen::Get().Remove(toastSheet_);
    if (permissionSheet_) SimScreen::Get().Remove(permissionSheet_);
}

std::shared_ptr<NotificationCenterSim> NotificationCenterSim::Install(
    const NotificationSimSettings& settings) {
    auto simulator = std::make_shared<NotificationCenterSim>(settings);
    notifications::NotificationCenter::Install(simulator);
    return simulator;
}

std::filesystem::path NotificationCenterSim::SchedulePath() {
    return SimFilePath(kName, kScheduleSuffix);
}

Clock::time_point NotificationCenterSim::DeviceNow() const {
    // The device's time is its start plus what has passed on the thread's clock: from 09:00:00,
    // after 90 seconds, it is 09:01:30. Jobs are timed by that same clock, so the two stay in
    // step.
    return deviceStart_ + std::chrono::duration_cast<Clock::duration>(thread_.Now() - threadStart_);
}

Clock::time_point NotificationCenterSim::Now() const {
    return DeviceNow();
}

// Puts the device's time first in each record, since ordered_json keeps the order of insertion. It
// reads only the two starting points, which do not change after construction, so Deliver can call
// it without mutex_.
void NotificationCenterSim::Record(nlohmann::ordered_json fields) {
    nlohmann::ordered_json record{{"deviceTime", FormatUtcTime(DeviceNow())}};
    record.update(fields);
    journal_.Append(record);
}

// ---- The kept schedule

void NotificationCenterSim::LoadSchedule() {
    const std::filesystem::path path = SchedulePath();
    const std::optional<nlohmann::json> read = ReadStateFile(path);
    if (!read) return;
    const nlohmann::json& kept = *read;
    if (!kept.is_object()) {
        engine::Log::Warning(
            fmt::format("[Sim] {}: unreadable; the device starts without notifications", path.string()));
        return;
    }
    // Ids below 1 are not handed out, because ScheduledFrom would refuse them at the next start.
    nextId_ = std::max(1, kept.value("nextId", 1));
    if (const auto shown = kept.find("shown"); shown != kept.end() && shown->is_array()) {
        for (const nlohmann::json& entry : *shown)
            if (entry.is_object() && entry.value("id", 0) > 0)
                shown_.push_back({entry.value("id", 0), entry.value("channel", ""), entry.value("title", ""),
                                  entry.value("text", "")});
    }
    const auto scheduled = kept.find("scheduled");
    if (scheduled == kept.end() || !scheduled->is_array()) return;
    // Taken once, so that every entry is judged late or not against the same moment.
    const Clock::time_point now = DeviceNow();
    for (const nlohmann::json& entry : *scheduled) {
        std::optional<Scheduled> notification = ScheduledFrom(entry);
        if (!notification) {
            engine::Log::Warning(fmt::format("[Sim] {}: a kept notification is unreadable and dropped: {}",
                                             path.string(), entry.dump()));
            continue;
        }
        // Guards against a counter that lags behind the entries: with nextId 3 and a kept id 7,
        // the next id is 8 and no scheduled id is given twice.
        nextId_ = std::max(nextId_, notification->id + 1);
        scheduled_.push_back(*notification);
        // An entry already due is marked late, which goes into its journal record, and Arm gives
        // it no delay.
        Arm(notification->id, notification->fireTime, notification->fireTime <= now);
    }
}

void NotificationCenterSim::SaveSchedule() {
    const std::filesystem::path path = SchedulePath();
    // Without a path the schedule lives only in memory for this run.
    if (path.empty()) return;
    nlohmann::json kept{
        {"nextId", nextId_}, {"scheduled", nlohmann::json::array()}, {"shown", nlohmann::json::array()}};
    for (const Scheduled& notification : scheduled_)
        kept["scheduled"].push_back(ToJson(notification));
    for (const Shown& notification : shown_)
        kept["shown"].push_back({{"id", notification.id},
                                 {"channel", notification.channel},
                                 {"title", notification.title},
                                 {"text", notification.text}});
    // A failed write is only logged; the schedule in memory stands and the next change writes all
    // of it again.
    if (!WriteStateFile(path, kept.dump(2)))
        engine::Log::Error(fmt::format("[Sim] {}: the schedule could not be written ({})", path.string(),
                                       std::strerror(errno)));
}

// ---- Permission, initialisation, channels

std::shared_ptr<notifications::PermissionRequest> NotificationCenterSim::RequestPermission() {
    std::lock_guard lock(mutex_);
    Record({{"event", "permissionRequest"}});
    // After the answer, a request is born settled: it joins no queue and raises no dialog.
    if (answered_) return std::make_shared<Request>(*answered_);
    auto request = std::make_shared<Request>(PermissionStatus::RequestPending);
    waiting_.push_back(request);
    if (settings_.permission != NotificationPermissionAnswer::Ask) {
        const PermissionStatus status = settings_.permission == NotificationPermissionAnswer::Granted
                                            ? PermissionStatus::Allowed
                                            : PermissionStatus::Denied;
        // Each request made while none is answered posts its own job, but the first to run settles
        // them all. With a delay of 2 s and requests at 0 s and 1 s, both are settled at 2 s, and
        // the job at 3 s finds nobody waiting and changes nothing.
        thread_.Post(settings_.permissionDelay, [this, status] { Answer(status); });
        return request;
    }
    if (permissionSheet_) return request;  // the dialog is up already: its answer serves every request
    Sheet sheet{.kind = SheetKind::Dialog,
                .name = kPermissionSheetName,
                .title = "Notifications",
                .lines = {"Allow Tonkle to send you notifications?"},
                .buttons = {{kAllowButton, "Allow"}, {kDenyButton, "Don't allow"}}};
    // The screen keeps the callback, so it holds a weak pointer: a strong one would keep the
    // simulator alive through its own dialog. A press after the simulator is gone does nothing.
    std::weak_ptr<NotificationCenterSim> self = weak_from_this();
    permissionSheet_ = SimScreen::Get().Show(std::move(sheet), [self](const std::string& button) {
        if (auto simulator = self.lock())
            simulator->Answer(button == kAllowButton ? PermissionStatus::Allowed : PermissionStatus::Denied);
    });
    return request;
}

// The first answer of the run stands; it settles every request still waiting.
void NotificationCenterSim::Answer(PermissionStatus status) {
    std::lock_guard lock(mutex_);
    // Tested before answered_ is set, so a repeated answer leaves no second record.
    if (!answered_) Record({{"event", "permission"}, {"status", notifications::ToString(status)}});
    if (!answered_) answered_ = status;
    if (permissionSheet_) SimScreen::Get().Remove(permissionSheet_);
    permissionSheet_ = 0;
    for (const std::shared_ptr<Request>& request : waiting_)
        request->Set(*answered_);
    waiting_.clear();
}

bool NotificationCenterSim::Initialize() {
    std::lock_guard lock(mutex_);
    Record({{"event", "initialize"}, {"succeeded", settings_.initializeSucceeds}});
    return settings_.initializeSucceeds;
}

void NotificationCenterSim::RegisterChannel(const notifications::NotificationChannel& channel) {
    std::lock_guard lock(mutex_);
    // Channels are not part of the kept schedule, so a run must register them before it sends.
    // Notifications read back from the file fire without them, as Fire does not look here.
    channels_[channel.id] = channel;
    Record({{"event", "channel"},
            {"id", channel.id},
            {"name", channel.name},
            {"importance", static_cast<int>(channel.importance)},
            {"description", channel.description}});
}

// ---- Scheduling

int NotificationCenterSim::SendNotification(const notifications::Notification& notification,
                                            const std::string& channelId) {
    std::lock_guard lock(mutex_);
    if (!channels_.contains(channelId)) {
        engine::Log::Error(fmt::format("[Sim] Notifications: no channel \"{}\" is registered", channelId));
        return -1;
    }
    // The id is taken after the channel check, so a refused notification uses none up.
    Scheduled entry{nextId_++,   channelId, notification.title, notification.text, notification.fireTime,
                    std::nullopt};
    // A zero or negative interval counts as none; it would break the division in NextAfter.
    if (notification.repeatInterval && notification.repeatInterval->count() > 0)
        entry.repeatInterval = notification.repeatInterval;
    scheduled_.push_back(entry);
    SaveSchedule();
    Record({{"event", "schedule"},
            {"id", entry.id},
            {"channel", channelId},
            {"title", entry.title},
            {"text", entry.text},
            {"fireTime", FormatUtcTime(entry.fireTime)},
            {"repeatSeconds", entry.repeatInterval ? entry.repeatInterval->count() / 1000.0 : 0.0}});
    // A fire time already past fires at once but is not marked late, which is kept for entries
    // read back at the start.
    Arm(entry.id, entry.fireTime, false);
    return entry.id;
}

void NotificationCenterSim::CancelAllNotifications() {
    std::lock_guard lock(mutex_);
    nlohmann::json scheduled = nlohmann::json::array();
    nlohmann::json shown = nlohmann::json::array();
    // The ids are gathered before the lists are cleared, so that the journal can name what was
    // cancelled.
    for (const Scheduled& notification : scheduled_)
        scheduled.push_back(notification.id);
    for (const Shown& notification : shown_)
        shown.push_back(notification.id);
    // The jobs already armed still run, but Fire finds no entry and returns. nextId_ is not reset,
    // so such a job cannot hit a notification sent later.
    scheduled_.clear();
    shown_.clear();
    if (toastSheet_) SimScreen::Get().Remove(toastSheet_);
    toastSheet_ = 0;
    SaveSchedule();
    Record({{"event", "cancelAll"}, {"scheduled", scheduled}, {"shown", shown}});
}

void NotificationCenterSim::Arm(int id, Clock::time_point fireTime, bool late) {
    // A fire time in the past would give a negative delay, so it is raised to zero.
    const auto delay = std::max(Clock::duration::zero(), fireTime - DeviceNow());
    thread_.Post(std::chrono::duration_cast<SimThread::Duration>(delay),
                 [this, id, fireTime, late] { Fire(id, fireTime, late); });
}

void NotificationCenterSim::Fire(int id, Clock::time_point fireTime, bool late) {
    std::optional<notifications::ReceivedNotification> received;
    {
        std::lock_guard lock(mutex_);
        // The fire time is compared as well as the id, so a job acts only on the occurrence it was
        // armed for and not on a later one of a repeating notification.
        const auto found = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& entry) {
            return entry.id == id && entry.fireTime == fireTime;
        });
        if (found == scheduled_.end()) return;  // cancelled meanwhile
        // A copy, because the entry is moved on or erased below while its texts are still needed
        // for the toast and the notice.
        const Scheduled notification = *found;
        // A setting of Denied blocks even before the app has asked. With Ask, notifications are
        // shown until the user has refused.
        const bool blocked = settings_.permission == NotificationPermissionAnswer::Denied ||
                             answered_ == PermissionStatus::Denied;
        nlohmann::ordered_json fields{{"event", blocked ? "blocked" : "shown"},
                                      {"id", id},
                                      {"title", notification.title},
                                      {"text", notification.text},
                                      {"fireTime", FormatUtcTime(fireTime)}};
        if (late) fields["late"] = true;
        Record(std::move(fields));
        if (notification.repeatInterval) {
            // Missed repeats are skipped, not made up for: one due daily at 09:00 and read back
            // three days later at 10:00 fires once, and then at 09:00 on the following day.
            found->fireTime = NextAfter(fireTime, *notification.repeatInterval, DeviceNow());
            Arm(id, found->fireTime, false);
        } else {
            scheduled_.erase(found);
        }
        if (!blocked) {
            // A repeating notification keeps its id, so its earlier showing is replaced and the
            // list holds it once, at the end.
            shown_.erase(
                std::remove_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.id == id; }),
                shown_.end());
            shown_.push_back({id, notification.channel, notification.title, notification.text});
            ShowToast(notification);
            if (foreground_)
                received = notifications::ReceivedNotification{id, notification.channel, notification.title,
                                                               notification.text};
        }
        // Needed for a blocked notification too, since its entry has been moved on or erased.
        SaveSchedule();
    }
    // Runs after mutex_ is released: a handler may call SendNotification or
    // CancelAllNotifications, which lock it, and the mutex is not recursive.
    if (received) Deliver(*received);
}

// ---- What the screen shows

void NotificationCenterSim::ShowToast(const Scheduled& notification) {
    Sheet sheet{.kind = SheetKind::Toast,
                .name = kSheetName,
                .title = notification.title,
                .lines = {notification.text},
                .buttons = {{kCloseButton, "Dismiss"}}};
    toastNotification_ = notification.id;
    // Ties the hiding job to this showing. With 4 s toasts at 0 s and 3 s, the job at 4 s carries
    // the older number and leaves the second toast up until 7 s.
    const std::uint64_t generation = ++toastGeneration_;
    // A toast that is up is changed in place; a new sheet is made when there is none or the update
    // fails.
    if (!toastSheet_ || !SimScreen::Get().Update(toastSheet_, sheet)) {
        std::weak_ptr<NotificationCenterSim> self = weak_from_this();
        toastSheet_ = SimScreen::Get().Show(std::move(sheet), [self](const std::string&) {
            if (auto simulator = self.lock()) simulator->OnToastPressed();
        });
    }
    thread_.Post(settings_.toastDuration, [this, generation] { HideToast(generation); });
}

void NotificationCenterSim::HideToast(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != toastGeneration_ || !toastSheet_) return;
    SimScreen::Get().Remove(toastSheet_);
    // Only the toast goes; the notification stays in shown_ until it is dismissed, cancelled or
    // replaced.
    toastSheet_ = 0;
}

// Dismisses the notification the toast shows now (a later one replaces an earlier one in place).
void NotificationCenterSim::OnToastPressed() {
    std::lock_guard lock(mutex_);
    // The press may arrive after the time-out or a cancellation has already taken the toast away.
    if (!toastSheet_) return;
    SimScreen::Get().Remove(toastSheet_);
    toastSheet_ = 0;
    // Makes the pending hiding job out of date, so it cannot take down a toast shown after this
    // one.
    ++toastGeneration_;
    const int id = toastNotification_;
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.id == id; }),
                 shown_.end());
    SaveSchedule();
    Record({{"event", "dismissed"}, {"id", id}});
}

// ---- The received notice

NotificationCenterSim::ListenerId NotificationCenterSim::AddReceivedListener(ReceivedHandler handler) {
    std::lock_guard lock(listenersMutex_);
    const ListenerId id = ++lastListener_;
    // An empty handler gets an id but is not stored, as calling it would throw. The shared pointer
    // lets Deliver keep a handler alive while that handler removes itself.
    if (handler) listeners_[id] = std::make_shared<const ReceivedHandler>(std::move(handler));
    return id;
}

void NotificationCenterSim::RemoveReceivedListener(ListenerId id) {
    // Taken before listenersMutex_, in the same order as in Deliver. As this waits for a delivery
    // under way on another thread, the caller must not hold a lock that a handler needs, or both
    // would wait forever.
    std::lock_guard delivery(deliveryMutex_);
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(id);
}

void NotificationCenterSim::Deliver(const notifications::ReceivedNotification& received) {
    std::lock_guard delivery(deliveryMutex_);
    // The ids are copied first, so handlers can add and remove listeners without disturbing the
    // loop; one added during the delivery does not get this notice.
    std::vector<ListenerId> ids;
    {
        std::lock_guard lock(listenersMutex_);
        for (const auto& [id, handler] : listeners_)
            ids.push_back(id);
    }
    // Without listeners nothing is delivered, so no "received" record is written either.
    if (ids.empty()) return;
    Record({{"event", "received"}, {"id", received.id}});
    for (ListenerId id : ids) {
        std::shared_ptr<const ReceivedHandler> handler;
        {
            // Looked up afresh for each id and unlocked before the call, so that a handler can
            // itself call AddReceivedListener.
            std::lock_guard lock(listenersMutex_);
            const auto found = listeners_.find(id);
            if (found == listeners_.end()) continue;  // removed by an earlier handler
            handler = found->second;
        }
        (*handler)(received);
    }
}

// ---- Clock and state

void NotificationCenterSim::Advance(std::chrono::nanoseconds step) {
    thread_.Advance(step);
}

// Affects only the received notice; in the background a notification still gets its toast and its
// place among the shown ones.
void NotificationCenterSim::SetAppInForeground(bool foreground) {
    std::lock_guard lock(mutex_);
    foreground_ = foreground;
}

// Returns a copy made under the lock, so the caller can go through it while jobs change the
// schedule.
std::vector<NotificationCenterSim::Scheduled> NotificationCenterSim::ScheduledNotifications() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

std::vector<NotificationCenterSim::Shown> NotificationCenterSim::ShownNotifications() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

}  // namespace platform::sim
