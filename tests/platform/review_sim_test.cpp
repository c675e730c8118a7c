/*
 * Walks a simulated store review from request to launch to the user's choice, and checks the
 * answers, the sheet on the screen and the journal. Time is moved by hand through Advance: a
 * request must be answered before its information can be passed to a launch, and a shown sheet
 * then holds back the launch's answer until a button or NotNow closes it. Completions write into
 * Answered objects by reference, so these have to outlive the answer. The screen, the journal and
 * the quota's state file are shared by the managers a test creates one after another, which is how
 * the restart test sees the earlier count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "platform/review/ReviewManager.h"
#include "platform/review/sim/ReviewManagerSim.h"
#include "platform/sim/SimScreen.h"

using platform::review::PlayReviewInfo;
using platform::review::ReviewErrorCode;
using platform::review::ReviewManager;
using platform::sim::ReviewManagerSim;
using platform::sim::ReviewSimSettings;
using platform::sim::Sheet;
using platform::sim::SimScreen;

namespace {

using namespace std::chrono_literals;

// What a completion answered.
struct Answered {
    // Counted rather than flagged, so that a missing answer and a second one both fail a check for
    // 1.
    int calls = 0;
    // Starts as the success value, so it says something only together with `calls`.
    ReviewErrorCode error = ReviewErrorCode::NoError;
    PlayReviewInfo info;
    bool offCallingThread = false;
};

class ReviewSimTest : public sim_test::SimTest {
protected:
    // Leaves no manager installed for whatever test runs next.
    ~ReviewSimTest() override { ReviewManager::Install(nullptr); }

    // Both delays are half a second, so Advance(500ms) is just enough for one request or one
    // launch. With the default quota of one sheet, a second launch in the same period shows
    // nothing.
    static ReviewSimSettings Manual(int quotaSheets = 1) {
        return {.manual = true, .requestSeconds = 0.5, .launchSeconds = 0.5, .quotaSheets = quotaSheets};
    }

    // The returned completion keeps a reference to `answered` and a copy of the thread id taken
    // here, when it is made. Call this on the test's thread, or offCallingThread compares with the
    // wrong one.
    static ReviewManager::RequestCompletion Into(Answered& answered) {
        return [&answered, caller = std::this_thread::get_id()](ReviewErrorCode error, PlayReviewInfo info) {
            ++answered.calls;
            answered.error = error;
            answered.info = info;
            answered.offCallingThread = std::this_thread::get_id() != caller;
        };
    }
    static ReviewManager::LaunchCompletion LaunchInto(Answered& answered) {
        return [&answered, caller = std::this_thread::get_id()](ReviewErrorCode error) {
            ++answered.calls;
            answered.error = error;
            answered.offCallingThread = std::this_thread::get_id() != caller;
        };
    }

    // Requests review information and waits out the request's delay.
    static PlayReviewInfo Request(ReviewManagerSim& review) {
        // The completion refers to this local, so the answer has to arrive within the Advance
        // below. That holds for a manager with the half-second request delay of Manual().
        Answered answered;
        review.RequestReviewFlow(Into(answered));
        review.Advance(500ms);
        EXPECT_EQ(answered.calls, 1);
        EXPECT_EQ(answered.error, ReviewErrorCode::NoError);
        return answered.info;
    }
    // Requests and launches; the launch's answer lands in `launched`.
    static void RequestAndLaunch(ReviewManagerSim& review, Answered& launched) {
        // The argument is evaluated first, so the request is answered before the launch starts,
        // and each call uses fresh information. If a sheet comes up, `launched.calls` is still 0
        // on return; if the quota skips it, the answer is already there.
        review.LaunchReviewFlow(Request(review), LaunchInto(launched));
        review.Advance(500ms);
    }

    // Returns a copy, which does not follow later presses; fetch it again after each one. Empty
    // when no sheet of that name is on the screen.
    static std::optional<Sheet> ShownSheet() {
        for (const auto& [id, sheet] : SimScreen::Get().Snapshot())
            if (sheet.name == ReviewManagerSim::kSheetName) return sheet;
        return std::nullopt;
    }
    static std::vector<std::string> Labels(const Sheet& sheet) {
        std::vector<std::string> labels;
        for (const auto& button : sheet.buttons)
            labels.push_back(button.label);
        return labels;
    }
    // Also false when there is no such button, so the tests compare the labels as well.
    static bool SubmitEnabled(const Sheet& sheet) {
        for (const auto& button : sheet.buttons)
            if (button.id == "Submit") return button.enabled;
        return false;
    }
    // Reads the records oldest first, including those of managers already destroyed in the same
    // test.
    static std::vector<nlohmann::json> Journal() {
        return platform::sim::ReadJournal(ReviewManagerSim::kName);
    }
    static std::vector<std::string> Events() {
        std::vector<std::string> events;
        for (const nlohmann::json& record : Journal())
            events.push_back(record["event"]);
        return events;
    }
};

// The whole flow through the sheet's own buttons, answered on the simulator's thread.
TEST_F(ReviewSimTest, ALaunchShowsTheSheetAndAnswersOnTheSimulatorsThreadOnceItIsSubmitted) {
    ReviewManagerSim review(Manual());
    Answered requested;
    review.RequestReviewFlow(Into(requested));
    // 400 ms of the 500 ms delay: still too early. The next 100 ms complete it, which shows that
    // successive advances add up.
    review.Advance(400ms);
    EXPECT_EQ(requested.calls, 0) << "a request takes its time";
    review.Advance(100ms);
    // Stops the test here on failure, because the launch below needs the information from this
    // answer.
    ASSERT_EQ(requested.calls, 1);
    EXPECT_EQ(requested.error, ReviewErrorCode::NoError);
    EXPECT_TRUE(requested.offCallingThread);

    Answered launched;
    review.LaunchReviewFlow(requested.info, LaunchInto(launched));
    review.Advance(500ms);
    ASSERT_TRUE(review.SheetUp());
    std::optional<Sheet> sheet = ShownSheet();
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->kind, platform::sim::SheetKind::Dialog);
    EXPECT_EQ(sheet->title, "Tonkle");
    EXPECT_EQ(Labels(*sheet), (std::vector<std::string>{"☆", "☆", "☆", "☆", "☆", "Not now", "Submit"}));
    EXPECT_FALSE(SubmitEnabled(*sheet)) << "no star chosen yet";
    // A disabled button refuses the press, and the sheet stays up for the steps below.
    EXPECT_FALSE(SimScreen::Get().Press("ReviewSheet", "Submit"));

    EXPECT_TRUE(SimScreen::Get().Press("ReviewSheet", "Star4"));
    // Fetched again, since the earlier copy still holds five empty stars.
    sheet = ShownSheet();
    EXPECT_EQ(Labels(*sheet), (std::vector<std::string>{"★", "★", "★", "★", "☆", "Not now", "Submit"}));
    EXPECT_TRUE(SubmitEnabled(*sheet));
    // Twenty times the launch delay: passing time alone must not answer a launch whose sheet is
    // open.
    review.Advance(10s);
    EXPECT_EQ(launched.calls, 0) << "the launch waits for the user";

    EXPECT_TRUE(SimScreen::Get().Press("ReviewSheet", "Submit"));
    EXPECT_FALSE(ShownSheet().has_value());
    // The press takes the sheet down at once; the answer is looked for only after the manager has
    // had another turn.
    review.Advance();
    EXPECT_EQ(launched.calls, 1);
    EXPECT_EQ(launched.error, ReviewErrorCode::NoError);
    EXPECT_TRUE(launched.offCallingThread);

    // The list is exact: neither choosing a star nor the refused Submit leaves a record.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"requestReviewFlow", "reviewFlowRequested", "launchReviewFlow",
                                        "sheetShown", "reviewSubmitted", "launchCompleted"}));
    // Counted from zero in the list above, 4 is reviewSubmitted and 3 is sheetShown. The four
    // stars come from pressing Star4.
    EXPECT_EQ(Journal()[4]["stars"], 4);
    EXPECT_EQ(Journal()[3]["app"], "Tonkle");
    EXPECT_EQ(Problems(), 0);
}

// Over the quota the store shows nothing and still answers success; the count holds across runs
// and lapses with its period.
TEST_F(ReviewSimTest, OverTheQuotaALaunchShowsNothingAndSucceedsAlsoAfterARestartUntilThePeriodEnds) {
    {
        // The inner scope destroys this manager before the next one is made, so the second can
        // know the count only from what was saved.
        ReviewManagerSim review(Manual(1));
        Answered first;
        RequestAndLaunch(review, first);
        ASSERT_TRUE(review.SheetUp());
        EXPECT_TRUE(review.NotNow());
        review.Advance();
        EXPECT_EQ(first.calls, 1);
        // The quota counts sheets shown, not reviews given: declining with NotNow still uses it
        // up.
        EXPECT_EQ(review.SheetsInPeriod(), 1);

        Answered second;
        RequestAndLaunch(review, second);
        EXPECT_FALSE(review.SheetUp());
        EXPECT_FALSE(ShownSheet().has_value());
        // No further Advance is needed, as a skipped sheet has no user to wait for.
        EXPECT_EQ(second.calls, 1);
        EXPECT_EQ(second.error, ReviewErrorCode::NoError) << "as Play: success, no sheet";
    }
    ReviewManagerSim restarted(Manual(1));
    EXPECT_EQ(restarted.SheetsInPeriod(), 1) << "read from the state file";
    Answered third;
    RequestAndLaunch(restarted, third);
    EXPECT_FALSE(restarted.SheetUp());
    EXPECT_EQ(third.calls, 1);

    // Manual() sets no period, so the default applies; thirty days and a second outlast it.
    restarted.Advance(24h * 30 + 1s);
    EXPECT_EQ(restarted.SheetsInPeriod(), 0) << "the period is over";
    Answered fourth;
    RequestAndLaunch(restarted, fourth);
    EXPECT_TRUE(restarted.SheetUp());
    EXPECT_TRUE(restarted.NotNow());

    restarted.ResetQuota();
    EXPECT_EQ(restarted.SheetsInPeriod(), 0);
    EXPECT_FALSE(std::filesystem::exists(ReviewManagerSim::StatePath()));

    std::vector<std::string> outcomes;
    // The journal spans both managers, so the four launches appear in order: shown, two skipped by
    // the quota, then shown in the new period.
    for (const nlohmann::json& record : Journal()) {
        if (record["event"] == "sheetShown") outcomes.push_back("shown");
        if (record["event"] == "sheetSkipped")
            outcomes.push_back("skipped " + record["reason"].get<std::string>());
    }
    EXPECT_EQ(outcomes, (std::vector<std::string>{"shown", "skipped quota", "skipped quota", "shown"}));
    EXPECT_EQ(Problems(), 0);
}

// Each case gets its own manager, makes one request and, unless it is None, brings about the
// situation in which the last launch must fail. Only that last launch is compared with
// launchAnswer.
TEST_F(ReviewSimTest, FailuresAnswerTheirErrorCodeAndShowNoSheet) {
    struct Case {
        const char* what;
        ReviewErrorCode requestError;
        ReviewErrorCode launchError;
        // How the launch is made once the request has answered; none: no launch.
        enum class Launch { None, Issued, Unknown, Twice, WhileASheetIsUp } launch;
        ReviewErrorCode requestAnswer;
        ReviewErrorCode launchAnswer;
    };
    using L = Case::Launch;
    constexpr auto kNo = ReviewErrorCode::NoError;
    const Case cases[] = {
        {"store missing", ReviewErrorCode::PlayStoreNotFound, kNo, L::None,
         ReviewErrorCode::PlayStoreNotFound, kNo},
        {"request fails", ReviewErrorCode::ErrorRequestingFlow, kNo, L::None,
         ReviewErrorCode::ErrorRequestingFlow, kNo},
        {"launch fails", kNo, ReviewErrorCode::ErrorLaunchingFlow, L::Issued, kNo,
         ReviewErrorCode::ErrorLaunchingFlow},
        {"launch of information never issued", kNo, kNo, L::Unknown, kNo,
         ReviewErrorCode::ErrorLaunchingFlow},
        {"second launch of the same information", kNo, kNo, L::Twice, kNo,
         ReviewErrorCode::ErrorLaunchingFlow},
        {"launch while a sheet is up", kNo, kNo, L::WhileASheetIsUp, kNo,
         ReviewErrorCode::ErrorLaunchingFlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one state file, so the quota is kept far out of reach. With a quota of
        // 1, the sheet shown for Twice would keep WhileASheetIsUp from getting its own.
        ReviewSimSettings settings = Manual(100);
        settings.requestError = c.requestError;
        settings.launchError = c.launchError;
        ReviewManagerSim review(settings);
        Answered requested;
        review.RequestReviewFlow(Into(requested));
        review.Advance(500ms);
        EXPECT_EQ(requested.calls, 1);
        EXPECT_EQ(requested.error, c.requestAnswer);
        // A failed request gives no information to launch with.
        if (c.launch == L::None) continue;

        PlayReviewInfo info = requested.info;
        // Moves the token far away from the one just issued, so that the manager cannot know it.
        if (c.launch == L::Unknown) info.token += 1000;
        Answered first;
        // Both cases need a successful launch first. Twice then closes the sheet, leaving the
        // spent information as the only reason to fail; WhileASheetIsUp keeps it open and requests
        // fresh information, leaving the open sheet as the only reason.
        if (c.launch == L::Twice || c.launch == L::WhileASheetIsUp) {
            review.LaunchReviewFlow(info, LaunchInto(first));
            review.Advance(500ms);
            if (c.launch == L::Twice) review.NotNow();
            if (c.launch == L::WhileASheetIsUp) info = Request(review);
        }
        // True only for WhileASheetIsUp, where the failed launch must also leave the open sheet
        // alone.
        const bool sheetBefore = review.SheetUp();
        Answered launched;
        review.LaunchReviewFlow(info, LaunchInto(launched));
        review.Advance(500ms);
        EXPECT_EQ(launched.calls, 1);
        EXPECT_EQ(launched.error, c.launchAnswer);
        EXPECT_EQ(review.SheetUp(), sheetBefore) << "no sheet of the failed launch";
        review.NotNow();
    }
    EXPECT_GT(Problems(), 0) << "each failure is logged";
}

// Each setting falls back on its own: the unknown requestError keeps its default and is the one
// problem logged, while the other five values still apply.
TEST_F(ReviewSimTest, SettingsComeFromTheFileAndAWrongValueKeepsItsDefault) {
    WriteFile("review.json",
              R"({"requestSeconds": 2, "launchError": "ErrorLaunchingFlow", "quotaSheets": 3,
                  "quotaPeriodDays": 7, "appName": "Mixer", "requestError": "Broken"})");
    const ReviewSimSettings settings = ReviewSimSettings::Load();
    EXPECT_DOUBLE_EQ(settings.requestSeconds, 2);
    EXPECT_EQ(settings.launchError, ReviewErrorCode::ErrorLaunchingFlow);
    EXPECT_EQ(settings.requestError, ReviewErrorCode::NoError) << "an unknown code is refused";
    EXPECT_EQ(settings.quotaSheets, 3);
    EXPECT_DOUBLE_EQ(settings.quotaPeriodDays, 7);
    EXPECT_EQ(settings.appName, "Mixer");
    EXPECT_EQ(Problems(), 1);
}

TEST_F(ReviewSimTest, AStateFileThatCannotBeReadCountsNoSheetAndIsLogged) {
    // Valid JSON, but a text stands where a time of showing is expected.
    WriteFile("review.state.json", R"({"sheetsShown": ["yesterday"]})");
    ReviewManagerSim review(Manual(1));
    EXPECT_EQ(review.SheetsInPeriod(), 0);
    // Checked before the launch, so the one problem belongs to reading the file.
    EXPECT_EQ(Problems(), 1);
    Answered launched;
    RequestAndLaunch(review, launched);
    EXPECT_TRUE(review.SheetUp()) << "the quota starts afresh";
}

TEST_F(ReviewSimTest, ASimulatorGoneWithItsSheetUpTakesItOffTheScreenAndNeverAnswers) {
    // Declared outside the block, because the count is read after the manager is gone.
    Answered launched;
    {
        ReviewManagerSim review(Manual());
        RequestAndLaunch(review, launched);
        ASSERT_TRUE(ShownSheet().has_value());
    }
    EXPECT_FALSE(ShownSheet().has_value());
    EXPECT_FALSE(SimScreen::Get().Press("ReviewSheet", "NotNow"));
    EXPECT_EQ(launched.calls, 0);
}

// Uses no fixture and no Advance: with nothing installed, Get() still returns a manager that can
// be called, and it answers before RequestReviewFlow returns.
TEST(ReviewManagerWithoutStore, EveryRequestAnswersPlayStoreNotFoundInsideTheCall) {
    ReviewManager::Install(nullptr);
    int calls = 0;
    ReviewErrorCode answer = ReviewErrorCode::NoError;
    ReviewManager::Get()->RequestReviewFlow([&](ReviewErrorCode error, PlayReviewInfo) {
        ++calls;
        answer = error;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, ReviewErrorCode::PlayStoreNotFound);
}

}  // namespace
