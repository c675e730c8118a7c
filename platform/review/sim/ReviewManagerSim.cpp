/*
 * Simulates the store's two-step review flow on a thread of its own. RequestReviewFlow posts a
 * delayed answer that issues a token; LaunchReviewFlow posts Launch, which spends the token,
 * checks for an open sheet, a configured error and the quota in that order, and may open a sheet.
 * Button presses arrive through Link and end in Close, which posts the launch's completion back to
 * that thread. mutex_ guards the settings, tokens, sheet times and open sheet, and is released
 * before the screen, the journal or a completion is called.
 */
#include "platform/review/sim/ReviewManagerSim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/sim/SimScreen.h"

namespace platform::sim {

using LaunchCompletion = review::ReviewManager::LaunchCompletion;
using review::PlayReviewInfo;
using review::ReviewErrorCode;

namespace {

constexpr std::string_view kRequestSecondsKey = "requestSeconds";
constexpr std::string_view kLaunchSecondsKey = "launchSeconds";
constexpr std::string_view kRequestErrorKey = "requestError";
constexpr std::string_view kLaunchErrorKey = "launchError";
constexpr std::string_view kQuotaSheetsKey = "quotaSheets";
constexpr std::string_view kQuotaPeriodKey = "quotaPeriodDays";
constexpr std::string_view kAppNameKey = "appName";
constexpr double kMaxDelaySeconds = 3600;
constexpr double kMaxQuotaSheets = 1000;
constexpr double kMaxPeriodDays = 3650;
constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

constexpr std::string_view kShownKey = "sheetsShown";
constexpr std::string_view kSubmitButton = "Submit";
constexpr std::string_view kNotNowButton = "NotNow";

ReviewErrorCode CodeNamed(std::string_view name) {
    for (size_t i = 0; i < review::kReviewErrorCodeNames.size(); ++i)
        if (review::kReviewErrorCodeNames[i] == name) return static_cast<ReviewErrorCode>(i);
    return ReviewErrorCode::NoError;
}

std::string StarButton(int star) {
    return fmt::format("Star{}", star);
}

// The star a button id names (1 to 5), else none.
std::optional<int> StarOf(std::string_view buttonId) {
    // Compares with the ids StarButton builds, so the two can't drift apart: "Star3" gives 3,
    // while "Star6" and "NotNow" give none.
    for (int star = 1; star <= ReviewManagerSim::kStars; ++star)
        if (buttonId == StarButton(star)) return star;
    return std::nullopt;
}

// Builds the complete sheet for a given choice. With stars at 3, the first three stars are filled,
// the text reads "3 of 5 stars" and Submit is enabled; at 0 the stars are hollow and Submit is
// disabled.
Sheet ReviewSheet(const std::string& appName, int stars) {
    Sheet sheet{.kind = SheetKind::Dialog,
                .name = std::string(ReviewManagerSim::kSheetName),
                .title = appName,
                .lines = {"Rate this app", "Tell others what you think. Reviews are public.",
                          stars > 0 ? fmt::format("{} of 5 stars", stars) : "Tap a star to rate"}};
    for (int star = 1; star <= ReviewManagerSim::kStars; ++star)
        sheet.buttons.push_back(
            {.id = StarButton(star), .label = star <= stars ? "\u2605" : "\u2606", .row = 0});
    sheet.buttons.push_back({.id = std::string(kNotNowButton), .label = "Not now", .row = 1});
    sheet.buttons.push_back(
        {.id = std::string(kSubmitButton), .label = "Submit", .enabled = stars > 0, .row = 1});
    return sheet;
}

std::chrono::nanoseconds Delay(double seconds) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

ReviewSimSettings ReviewSimSettings::Load() {
    // manual is not among the keys, so settings loaded from the file keep the struct's false; only
    // code can turn it on.
    const SimSettings file = SimSettings::Load(
        ReviewManagerSim::kName, {kRequestSecondsKey, kLaunchSecondsKey, kRequestErrorKey, kLaunchErrorKey,
                                  kQuotaSheetsKey, kQuotaPeriodKey, kAppNameKey});
    ReviewSimSettings settings;
    settings.requestSeconds = file.Number(kRequestSecondsKey, settings.requestSeconds, 0, kMaxDelaySeconds);
    settings.launchSeconds = file.Number(kLaunchSecondsKey, settings.launchSeconds, 0, kMaxDelaySeconds);
    settings.requestError = CodeNamed(file.Choice(kRequestErrorKey, review::ToString(settings.requestError),
                                                  review::kReviewErrorCodeNames));
    settings.launchError = CodeNamed(
        file.Choice(kLaunchErrorKey, review::ToString(settings.launchError), review::kReviewErrorCodeNames));
    // The number may have a fraction; lround takes the nearest whole count, so 2.5 means 3 sheets.
    settings.quotaSheets =
        static_cast<int>(std::lround(file.Number(kQuotaSheetsKey, settings.quotaSheets, 0, kMaxQuotaSheets)));
    settings.quotaPeriodDays = file.Number(kQuotaPeriodKey, settings.quotaPeriodDays, 0, kMaxPeriodDays);
    settings.appName = file.Text(kAppNameKey, settings.appName);
    return settings;
}

ReviewManagerSim::ReviewManagerSim(const ReviewSimSettings& settings)
    : settings_(settings), link_(std::make_shared<Link>(this)), journal_(kName), thread_(settings.manual) {
    // Runs before a launch can be posted, so the first quota check already counts the sheets of
    // earlier runs.
    LoadShown();
}

ReviewManagerSim::~ReviewManagerSim() {
    {
        // Waits for a press in progress, which holds this mutex, and makes later presses find
        // null.
        std::lock_guard lock(link_->mutex);
        link_->sim = nullptr;
    }
    std::optional<std::uint64_t> id;
    {
        std::lock_guard lock(mutex_);
        // An empty id means Launch has claimed the sheet but not yet recorded its place on the
        // screen. Launch then finds sheet_ gone and removes the sheet itself.
        if (sheet_) id = sheet_->id;
        sheet_.reset();
    }
    if (id) SimScreen::Get().Remove(*id);
}

std::shared_ptr<ReviewManagerSim> ReviewManagerSim::Install(const ReviewSimSettings& settings) {
    auto simulator = std::make_shared<ReviewManagerSim>(settings);
    review::ReviewManager::Install(simulator);
    return simulator;
}

std::filesystem::path ReviewManagerSim::StatePath() {
    return SimFilePath(kName, ".state.json");
}

void ReviewManagerSim::RequestReviewFlow(RequestCompletion completion) {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    double seconds = 0;
    {
        // Error and delay are fixed at the call, so a later SetSettings leaves a request already
        // posted as it was.
        std::lock_guard lock(mutex_);
        error = settings_.requestError;
        seconds = settings_.requestSeconds;
    }
    journal_.Append(
        {{"event", "requestReviewFlow"}, {"answer", review::ToString(error)}, {"delaySeconds", seconds}});
    thread_.Post(Delay(seconds), [this, error, completion = std::move(completion)] {
        if (error != ReviewErrorCode::NoError) {
            Fail("request", error, "The review flow could not be requested.");
            if (completion) completion(error, {});
            return;
        }
        PlayReviewInfo info;
        {
            // The token is recorded before the caller sees it. The lock ends before the completion
            // runs, so the completion can call LaunchReviewFlow, which takes the same
            // non-recursive mutex.
            std::lock_guard lock(mutex_);
            info.token = nextToken_++;
            issued_.insert(info.token);
        }
        journal_.Append({{"event", "reviewFlowRequested"}, {"reviewInfo", info.token}});
        if (completion) completion(ReviewErrorCode::NoError, info);
    });
}

void ReviewManagerSim::LaunchReviewFlow(PlayReviewInfo info, LaunchCompletion completion) {
    double seconds = 0;
    {
        // Only the delay is taken now. Launch reads the error, quota and app name when it runs, so
        // SetSettings can still change those for a waiting launch.
        std::lock_guard lock(mutex_);
        seconds = settings_.launchSeconds;
    }
    journal_.Append({{"event", "launchReviewFlow"}, {"reviewInfo", info.token}});
    thread_.Post(Delay(seconds),
                 [this, info, completion = std::move(completion)] { Launch(info, completion); });
}

// Decides under a single lock, then journals, answers or draws from the copied values. With
// quotaSheets at 1 and no sheet in the period, inPeriod is 0 and the sheet opens; a second launch
// in the same period sees 1 >= 1 and answers NoError with nothing shown. With a quota of 0, 0 < 0
// fails and no sheet opens.
void ReviewManagerSim::Launch(PlayReviewInfo info, const LaunchCompletion& completion) {
    const std::int64_t now = NowMs();
    bool known = false;
    bool busy = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    int quota = 0;
    double periodDays = 0;
    int inPeriod = 0;
    std::string appName;
    std::vector<std::int64_t> shown;
    {
        std::lock_guard lock(mutex_);
        // Erasing is both the test and the use: the token is spent even if this launch then fails
        // or is skipped. A default info has token 0 and tokens start at 1, so it counts as
        // unknown.
        known = issued_.erase(info.token) > 0;
        busy = sheet_.has_value();
        error = settings_.launchError;
        quota = settings_.quotaSheets;
        periodDays = settings_.quotaPeriodDays;
        appName = settings_.appName;
        // Counted before this launch's own time is added, so the journal's sheetsInPeriod leaves
        // out the sheet about to show.
        inPeriod = CountInPeriod(now);
        const bool opens = known && !busy && error == ReviewErrorCode::NoError && inPeriod < quota;
        if (opens) {
            // Claims the sheet before it is on the screen, so a press that arrives before its id
            // is recorded still finds it open.
            sheet_ = OpenSheet{.completion = completion, .stars = 0, .id = std::nullopt};
            shown_.push_back(now);
            // The oldest beyond the largest quota can no longer count.
            if (shown_.size() > static_cast<size_t>(kMaxQuotaSheets)) shown_.erase(shown_.begin());
            shown = shown_;
        }
    }
    const auto fail = [&](ReviewErrorCode code, std::string_view message) {
        Fail("launch", code, message);
        if (completion) completion(code);
    };
    if (!known)
        return fail(ReviewErrorCode::ErrorLaunchingFlow, "The review information is unknown or used.");
    if (busy) return fail(ReviewErrorCode::ErrorLaunchingFlow, "A review sheet is already showing.");
    if (error != ReviewErrorCode::NoError) return fail(error, "The review flow could not be launched.");
    const nlohmann::ordered_json quotaFields = {
        {"sheetsInPeriod", inPeriod}, {"quotaSheets", quota}, {"quotaPeriodDays", periodDays}};
    if (inPeriod >= quota) {
        nlohmann::ordered_json skipped = {{"event", "sheetSkipped"}, {"reason", "quota"}};
        skipped.update(quotaFields);
        journal_.Append(skipped);
        journal_.Append({{"event", "launchCompleted"}, {"shown", false}});
        if (completion) completion(ReviewErrorCode::NoError);
        return;
    }
    SaveShown(std::move(shown));
    nlohmann::ordered_json opened = {{"event", "sheetShown"}, {"app", appName}};
    opened.update(quotaFields);
    journal_.Append(opened);
    // The screen is called without the lock: a press answers through the link, which takes it.
    const SimScreen::SheetId id = SimScreen::Get().Show(
        ReviewSheet(appName, 0), [link = std::weak_ptr<Link>(link_)](const std::string& button) {
            // The callback holds the link weakly, so lock() gives null once the simulator has
            // released it. Holding the link's mutex for the whole press keeps the simulator's
            // destructor waiting until the press is done.
            const std::shared_ptr<Link> target = link.lock();
            if (!target) return;
            std::lock_guard lock(target->mutex);
            if (!target->sim) return;
            if (const std::optional<int> star = StarOf(button)) target->sim->ChooseStars(*star);
            if (button == kSubmitButton) target->sim->Submit();
            if (button == kNotNowButton) target->sim->NotNow();
        });
    {
        std::lock_guard lock(mutex_);
        // If a button closed the sheet before its id was recorded, Close had nothing to take off
        // the screen, so the removal falls to this function.
        if (sheet_ && !sheet_->id) {
            sheet_->id = id;
            return;
        }
    }
    SimScreen::Get().Remove(id);  // closed meanwhile
}

bool ReviewManagerSim::ChooseStars(int stars) {
    if (stars < 1 || stars > kStars) return false;
    {
        std::lock_guard lock(mutex_);
        if (!sheet_) return false;
        sheet_->stars = stars;
    }
    Redraw();
    return true;
}

bool ReviewManagerSim::Submit() {
    int stars = 0;
    {
        std::lock_guard lock(mutex_);
        if (!sheet_) return false;
        stars = sheet_->stars;
    }
    // The Submit button is disabled without a star, but this method can also be called directly,
    // so the rule is enforced here too.
    if (stars == 0) return false;
    return Close(stars);
}

bool ReviewManagerSim::NotNow() {
    return Close(std::nullopt);
}

bool ReviewManagerSim::Close(std::optional<int> submittedStars) {
    std::optional<OpenSheet> sheet;
    {
        std::lock_guard lock(mutex_);
        // Whoever empties sheet_ first gets the completion. A second Close, as after a double
        // press, finds nothing and returns false, so the launch is not answered twice.
        sheet = std::exchange(sheet_, std::nullopt);
    }
    if (!sheet) return false;
    if (sheet->id) SimScreen::Get().Remove(*sheet->id);
    if (submittedStars)
        journal_.Append({{"event", "reviewSubmitted"}, {"stars", *submittedStars}});
    else
        journal_.Append({{"event", "reviewDismissed"}});
    // Posted rather than called, since Close may run inside a button press that holds the link's
    // mutex.
    thread_.Post(std::chrono::nanoseconds::zero(), [this, completion = std::move(sheet->completion)] {
        journal_.Append({{"event", "launchCompleted"}, {"shown", true}});
        if (completion) completion(ReviewErrorCode::NoError);
    });
    return true;
}

void ReviewManagerSim::Redraw() {
    std::optional<std::uint64_t> id;
    Sheet content;
    {
        std::lock_guard lock(mutex_);
        if (!sheet_ || !sheet_->id) return;
        // Id and content are copied under one lock, so they belong to the same sheet; the screen
        // is called after its release.
        id = sheet_->id;
        content = ReviewSheet(settings_.appName, sheet_->stars);
    }
    SimScreen::Get().Update(*id, std::move(content));
}

bool ReviewManagerSim::SheetUp() const {
    std::lock_guard lock(mutex_);
    return sheet_.has_value();
}

int ReviewManagerSim::ChosenStars() const {
    std::lock_guard lock(mutex_);
    return sheet_ ? sheet_->stars : 0;
}

// Only records the failure; the caller still has to run the completion.
void ReviewManagerSim::Fail(std::string_view step, ReviewErrorCode code, std::string_view message) {
    journal_.Append(
        {{"event", "error"}, {"step", step}, {"code", review::ToString(code)}, {"message", message}});
    engine::Log::Warning(fmt::format("[Sim] Review: {} ({})", message, review::ToString(code)));
}

// Reads the time from thread_, the clock that Advance moves, so manual steps also move the quota
// period on.
std::int64_t ReviewManagerSim::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(thread_.Now().time_since_epoch()).count();
}

int ReviewManagerSim::CountInPeriod(std::int64_t nowMs) const {
    // 30 days come to 2,592,000,000 ms, more than a signed 32-bit integer holds. The strict
    // comparison below leaves out a sheet shown exactly one period ago; with a period of 0 days,
    // even one shown in this same millisecond does not count.
    const auto period = static_cast<std::int64_t>(std::llround(settings_.quotaPeriodDays * kMsPerDay));
    return static_cast<int>(
        std::count_if(shown_.begin(), shown_.end(), [&](std::int64_t at) { return at > nowMs - period; }));
}

int ReviewManagerSim::SheetsInPeriod() const {
    const std::int64_t now = NowMs();
    std::lock_guard lock(mutex_);
    return CountInPeriod(now);
}

void ReviewManagerSim::ResetQuota() {
    {
        // Clears only the times; an open sheet and the tokens not yet launched stay.
        std::lock_guard lock(mutex_);
        shown_.clear();
    }
    const std::filesystem::path path = StatePath();
    std::error_code error;
    if (!path.empty()) std::filesystem::remove(path, error);
    journal_.Append({{"event", "quotaReset"}});
}

// Works on its own copy of the times, so the file is written without the lock. A failed write is
// logged and the launch goes on.
void ReviewManagerSim::SaveShown(std::vector<std::int64_t> shown) {
    const std::filesystem::path path = StatePath();
    if (path.empty()) return;
    const nlohmann::json state = {{kShownKey, std::move(shown)}};
    if (WriteStateFile(path, state.dump(2) + "\n")) return;
    engine::Log::Error(fmt::format("[Sim] Review: {} cannot be written ({}); the quota counts this run only",
                                   path.string(), std::strerror(errno)));
}

void ReviewManagerSim::LoadShown() {
    const std::filesystem::path path = StatePath();
    const std::optional<nlohmann::json> read = ReadStateFile(path);
    if (!read) return;
    const nlohmann::json& state = *read;
    // Each check guards the next: object, key, array, integers. A single entry such as "x" rejects
    // the entire list, and counting starts from nothing.
    const auto found = state.is_object() ? state.find(kShownKey) : state.end();
    const bool valid = state.is_object() && found != state.end() && found->is_array() &&
                       std::all_of(found->begin(), found->end(),
                                   [](const nlohmann::json& at) { return at.is_number_integer(); });
    if (!valid) {
        engine::Log::Warning(fmt::format(
            "[Sim] Review: {}: must be {{\"sheetsShown\": [<ms since 1970>, ...]}}; no sheet is counted",
            path.string()));
        return;
    }
    std::vector<std::int64_t> shown = found->get<std::vector<std::int64_t>>();
    // Launch drops the front entry when the list grows too long, so the front must be the oldest
    // whatever order the file had.
    std::sort(shown.begin(), shown.end());
    std::lock_guard lock(mutex_);
    shown_ = std::move(shown);
}

void ReviewManagerSim::Advance(std::chrono::nanoseconds step) {
    thread_.Advance(step);
}

void ReviewManagerSim::SetSettings(const ReviewSimSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    // The thread got its mode at construction; copying it back keeps settings_.manual in step with
    // it whatever the caller passed.
    settings_.manual = thread_.manual();
}

}  // namespace platform::sim
