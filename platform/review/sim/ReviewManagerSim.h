#pragma once
// Google Play's in-app review of a desktop or test run, as its test mode behaves. A request
// answers after a delay with review information for one launch; a launch answers after a delay
// too. Within the store's quota (so many sheets per period, counted across runs in
// sim/review.state.json) a launch puts a "ReviewSheet" dialog over the game: the app's name, five
// star buttons (Star1 .. Star5), "Not now" (NotNow) and "Submit" (enabled once a star is chosen);
// the launch answers NoError once the sheet is closed either way. Over the quota it shows nothing
// and answers NoError all the same, as Play does. Either step can be made to fail with a chosen
// error code. Requests, launches, sheets shown and skipped, and the stars submitted are written to
// sim/review.jsonl; settings come from sim/review.json. Completions run on the simulator's thread.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/review/ReviewManager.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct ReviewSimSettings {
    bool manual = false;  // the test moves the clock (Advance); nothing answers before
    double requestSeconds = 0.4;
    double launchSeconds = 0.6;  // until the sheet shows, or the answer comes without one
    // NoError, or the error every request (launch) answers with.
    review::ReviewErrorCode requestError = review::ReviewErrorCode::NoError;
    review::ReviewErrorCode launchError = review::ReviewErrorCode::NoError;
    int quotaSheets = 1;  // sheets shown at most per period; 0: never one
    double quotaPeriodDays = 30;
    std::string appName = "Tonkle";

    // From sim/review.json: {"requestSeconds": 0.4, "launchSeconds": 0.6,
    // "requestError": "NoError" | "PlayStoreNotFound" | "ErrorRequestingFlow" | "ErrorLaunchingFlow",
    // "launchError": the same, "quotaSheets": 1, "quotaPeriodDays": 30, "appName": "Tonkle"}.
    static ReviewSimSettings Load();
};

class ReviewManagerSim final : public review::ReviewManager {
public:
    static constexpr std::string_view kName = "review";
    static constexpr std::string_view kSheetName = "ReviewSheet";
    static constexpr int kStars = 5;

    // Reads the sheets earlier runs showed.
    explicit ReviewManagerSim(const ReviewSimSettings& settings);
    // Drops the completions not yet run (a launch whose sheet is up never answers) and takes the
    // sheet off the screen.
    ~ReviewManagerSim() override;
    ReviewManagerSim(const ReviewManagerSim&) = delete;  // deleted on purpose: owns a thread
    ReviewManagerSim& operator=(const ReviewManagerSim&) = delete;

    // Makes a simulator with `settings`, installs it as the store's review service and returns it.
    static std::shared_ptr<ReviewManagerSim> Install(const ReviewSimSettings& settings);

    void RequestReviewFlow(RequestCompletion completion) override;
    // Information that this simulator did not issue, or that was launched already, answers
    // ErrorLaunchingFlow; so does a launch while a sheet is up.
    void LaunchReviewFlow(review::PlayReviewInfo info, LaunchCompletion completion) override;

    // The sheet as the user works it (its buttons do the same); false when no sheet is up or
    // (Submit) no star is chosen. The launch's completion runs on the simulator's thread.
    bool ChooseStars(int stars);
    bool Submit();
    bool NotNow();
    bool SheetUp() const;
    // The stars chosen on the sheet that is up; 0 for none or no sheet.
    int ChosenStars() const;

    // Sheets shown within the period that ends now.
    int SheetsInPeriod() const;
    // Forgets the sheets shown so far, here and in the state file.
    void ResetQuota();
    // Manual mode: moves the clock on by `step`; the completions due by then have run.
    void Advance(std::chrono::nanoseconds step = std::chrono::nanoseconds::zero());
    // Later requests and launches follow `settings`; the clock's mode stays.
    void SetSettings(const ReviewSimSettings& settings);
    // sim/review.state.json in the data folder.
    static std::filesystem::path StatePath();

private:
    struct OpenSheet {
        review::ReviewManager::LaunchCompletion completion;
        int stars = 0;
        std::optional<std::uint64_t> id;  // on the screen, once shown
    };
    // What a press on the sheet reaches; null once the simulator is going away.
    struct Link {
        explicit Link(ReviewManagerSim* owner) : sim(owner) {}
        std::mutex mutex;
        ReviewManagerSim* sim;
    };

    // On the simulator's thread: the launch after its delay.
    void Launch(review::PlayReviewInfo info, const LaunchCompletion& completion);
    void Fail(std::string_view step, review::ReviewErrorCode code, std::string_view message);
    // Takes the sheet down and answers the launch.
    bool Close(std::optional<int> submittedStars);
    void Redraw();
    std::int64_t NowMs() const;
    // The times of the sheets within the period ending at `nowMs` (under the lock).
    int CountInPeriod(std::int64_t nowMs) const;
    void SaveShown(std::vector<std::int64_t> shown);
    void LoadShown();

    mutable std::mutex mutex_;
    ReviewSimSettings settings_;
    std::uint64_t nextToken_ = 1;
    std::set<std::uint64_t> issued_;   // review information not yet launched
    std::vector<std::int64_t> shown_;  // when sheets were shown, ms since the epoch, oldest first
    std::optional<OpenSheet> sheet_;

    std::shared_ptr<Link> link_;
    SimJournal journal_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
