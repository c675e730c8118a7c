/*
 * Checks the simulated Firebase dependency check: a caller hands over a callback, and the
 * simulator answers it on its own thread after a delay, or never. Most tests use a manual clock,
 * where an answer arrives only when Advance moves time past its delay; the thread tests at the end
 * run in real time. What happened is read from two sides, the callback's own records and the
 * simulator's journal on disk. The settings file is tested separately, by loading it and counting
 * the problems it reports.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "platform/firebase/sim/FirebaseAppSim.h"

using platform::firebase::App;
using platform::firebase::DependencyStatus;
using platform::sim::FirebaseAppSim;
using platform::sim::FirebaseAppSimSettings;

namespace {

using namespace std::chrono_literals;

class FirebaseAppSimTest : public sim_test::SimTest {
protected:
    // Removes the installed simulator, so that App::Get() does not hand it to a later test.
    ~FirebaseAppSimTest() override { App::Install(nullptr); }

    // The journal's lines without their times.
    static std::vector<nlohmann::json> Journalled() {
        // The times differ from run to run; without them whole lines can be compared for equality.
        std::vector<nlohmann::json> lines = platform::sim::ReadJournal(FirebaseAppSim::kName);
        for (nlohmann::json& line : lines)
            line.erase("time");
        return lines;
    }
};

TEST_F(FirebaseAppSimTest, TheCheckAnswersOnTheSimulatorsThreadOnceItsDelayHasPassed) {
    // An empty answer stands for a check that is never answered.
    struct Case {
        const char* what;
        std::optional<DependencyStatus> answer;
        std::chrono::milliseconds delay;
    };
    const Case cases[] = {
        {"available after a while", DependencyStatus::Available, 250ms},
        {"an update is required", DependencyStatus::UnavailableUpdaterequired, 1500ms},
        {"at once", DependencyStatus::UnavailableOther, 0ms},
        {"never", std::nullopt, 250ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal is compared as a whole below, so the lines of the previous case have to go
        // first.
        std::filesystem::remove(SimFile("firebase.jsonl"));
        const auto app =
            FirebaseAppSim::Install({.answer = c.answer, .answerDelay = c.delay, .manual = true});
        EXPECT_EQ(App::Get(), app);
        std::vector<DependencyStatus> answers;
        std::thread::id thread;
        App::Get()->CheckAndFixDependenciesAsync([&](DependencyStatus status) {
            answers.push_back(status);
            thread = std::this_thread::get_id();
        });
        // A delay of 250 ms is advanced by 249 ms, where nothing may have been answered, and then
        // by 1 ms. With no delay this step would go backwards, so it is skipped and Advance(0ms)
        // below delivers the answer.
        if (c.delay > 0ms) {
            app->Advance(c.delay - 1ms);
            EXPECT_TRUE(answers.empty()) << "not before its delay";
        }
        app->Advance(c.delay > 0ms ? 1ms : 0ms);
        // A further day gives a second answer, or one that should never come, the time to appear.
        app->Advance(24h);
        // A check that is never answered is still journalled, with its delay in seconds (250 ms as
        // 0.25), but no dependencyStatus line follows.
        if (!c.answer) {
            EXPECT_TRUE(answers.empty());
            EXPECT_EQ(Journalled(),
                      (std::vector<nlohmann::json>{{{"event", "checkDependencies"},
                                                    {"answer", "never"},
                                                    {"delaySeconds", c.delay.count() / 1000.0}}}));
            continue;
        }
        EXPECT_EQ(answers, std::vector<DependencyStatus>{*c.answer}) << "once";
        EXPECT_NE(thread, std::this_thread::get_id());
        const std::string name(platform::firebase::ToString(*c.answer));
        EXPECT_EQ(Journalled(),
                  (std::vector<nlohmann::json>{{{"event", "checkDependencies"},
                                                {"answer", name},
                                                {"delaySeconds", c.delay.count() / 1000.0}},
                                               {{"event", "dependencyStatus"}, {"status", name}}}));
    }
}

TEST_F(FirebaseAppSimTest, ATestChangesWhatLaterChecksAnswer) {
    FirebaseAppSim app({.manual = true});
    std::vector<DependencyStatus> answers;
    // A check keeps the answer that was set when it was made. The first one is made under "never"
    // and stays unanswered although SetAnswer changes the answer afterwards; if it were looked up
    // later, two answers would arrive instead of one.
    app.SetAnswer(std::nullopt, 0ms);
    app.CheckAndFixDependenciesAsync([&](DependencyStatus status) { answers.push_back(status); });
    app.SetAnswer(DependencyStatus::UnavailablePermission, 10ms);
    app.CheckAndFixDependenciesAsync([&](DependencyStatus status) { answers.push_back(status); });
    app.Advance(10ms);
    EXPECT_EQ(answers, std::vector<DependencyStatus>{DependencyStatus::UnavailablePermission});
}

TEST_F(FirebaseAppSimTest, TheSettingsFileChoosesTheAnswerAndItsDelay) {
    struct Case {
        const char* text;  // absent: no file
        std::optional<DependencyStatus> answer;
        std::chrono::milliseconds delay;
        int problems = 0;
    };
    // Unusable entries leave the defaults, Available after 250 ms, and count one problem each.
    // "available" is not one of the accepted names and -1 is negative, which makes two; in the
    // last case 0 is not a name and "delay" is not a known key.
    const Case cases[] = {
        {nullptr, DependencyStatus::Available, 250ms},
        {R"({"dependencyStatus": "never"})", std::nullopt, 250ms},
        {R"({"dependencyStatus": "kDependencyStatusUnavailableMissing", "answerDelaySeconds": 1.5})",
         DependencyStatus::UnavailableMissing, 1500ms},
        {R"({"answerDelaySeconds": 0})", DependencyStatus::Available, 0ms},
        {R"({"dependencyStatus": "available", "answerDelaySeconds": -1})", DependencyStatus::Available, 250ms,
         2},
        {R"({"dependencyStatus": 0, "delay": 2})", DependencyStatus::Available, 250ms, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        log_.Clear();
        std::filesystem::remove(SimFile("firebase.json"));
        if (c.text) WriteFile("firebase.json", c.text);
        const FirebaseAppSimSettings settings = FirebaseAppSimSettings::Load();
        EXPECT_EQ(settings.answer, c.answer);
        EXPECT_EQ(settings.answerDelay, c.delay);
        EXPECT_FALSE(settings.manual);
        EXPECT_EQ(Problems(), c.problems);
    }
    // The log is cleared at the start of each case, so this sees only the last one, which
    // therefore has to hold an invalid dependencyStatus.
    EXPECT_TRUE(log_.Contains(R"("dependencyStatus" must be one of kDependencyStatusAvailable,)"));
}

// The simulator in real time: the answer comes from its own thread.
class FirebaseAppSimThreadTest : public FirebaseAppSimTest {};

TEST_F(FirebaseAppSimThreadTest, InRealTimeTheAnswerComesFromTheSimulatorsThread) {
    FirebaseAppSim app({.answer = DependencyStatus::Available, .answerDelay = 10ms});
    // The promise carries the thread's id across to the test and throws if it is set twice, so a
    // second answer would not pass unnoticed.
    std::promise<std::thread::id> answered;
    app.CheckAndFixDependenciesAsync([&](DependencyStatus status) {
        EXPECT_EQ(status, DependencyStatus::Available);
        answered.set_value(std::this_thread::get_id());
    });
    std::future<std::thread::id> thread = answered.get_future();
    // Stops the test if no answer came, because get() would then block for good.
    ASSERT_EQ(thread.wait_for(10s), std::future_status::ready);
    EXPECT_NE(thread.get(), std::this_thread::get_id());
}

TEST_F(FirebaseAppSimThreadTest, ACheckStillWaitingWhenTheSimulatorGoesIsNeverAnswered) {
    std::atomic<int> answers = 0;
    {
        // The answer is an hour away in real time, so leaving the block must end the simulator
        // without waiting for it and without calling back.
        FirebaseAppSim app({.answer = DependencyStatus::Available, .answerDelay = std::chrono::hours(1)});
        app.CheckAndFixDependenciesAsync([&](DependencyStatus) { ++answers; });
    }
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(Journalled().size(), 1u) << "the check, and no answer";
}

}  // namespace
