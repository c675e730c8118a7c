// The tracking facade's level bookkeeping: a start while a level runs, completions while none
// runs, failure counts per level id, play counts, durations without the time in the background,
// level 0, and the first-completion events.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TrackingWorld.h"
#include "core/data/UserData.h"

using testing_support::FirstSent;
using testing_support::LastSent;
using testing_support::SentAsText;
using testing_support::SentCount;
using testing_support::SentList;
using testing_support::SentNames;
using testing_support::SentNumber;
using testing_support::SentText;
using testing_support::TrackingWorld;
using vyn::UserData;

namespace {

using Levels = TrackingWorld;

constexpr const char* kStillPlaying =
    "User still playing in level 3. You must call 'LogEndLevel' before this.";

// The old level ends as if completed without a win value (a win), then the new one starts.
TEST_F(Levels, AStartWhileALevelRunsEndsItAsAWinBeforeTheNewStart) {
    Tracking::LogLevelStart(3, false, 1, std::nullopt);
    const std::size_t from = SentList().size();
    Tracking::LogLevelStart(4, false, 1, std::nullopt);

    EXPECT_EQ(log_.Count(kStillPlaying), 1);
    EXPECT_EQ(SentNames(from, {"vyn_end_level", "level_end", "af_level_start", "start_level_", "level_start",
                               "vyn_start_level"}),
              (Names{"vyn_end_level", "level_end", "af_level_start", "start_level_4", "level_start",
                     "vyn_start_level"}));
    const testing_support::SentEvent& end = *FirstSent("level_end");
    EXPECT_EQ(SentNumber(end, "level"), 3);
    EXPECT_EQ(SentText(end, "status"), "win");
    EXPECT_EQ(SentText(end, "win"), "true");
    EXPECT_EQ(SentNumber(end, "mode"), 1);
    EXPECT_EQ(SentText(*FirstSent("vyn_end_level"), "id"), "3");
    EXPECT_EQ(Reached("level_end"), (Names{"Firebase", "ByteBrew"}));
    EXPECT_EQ(SentNumber(*LastSent("level_start"), "level"), 4);
    EXPECT_EQ(SentText(*LastSent("vyn_start_level"), "id"), "4");
    EXPECT_EQ(Tracking::LastLevelCompleted(), 3) << "an end without a win value counts as a win";
    EXPECT_TRUE(Tracking::IsPlayingInLevel());
}

// A direct start of the vyn level event while a level runs only writes the error line.
TEST_F(Levels, ADirectVynLevelStartWhileALevelRunsOnlyWritesTheError) {
    Tracking::LogLevelStart(3, false, 0, std::nullopt);
    const std::size_t sent = SentList().size();
    const std::uint64_t plays = UserData::PlayTimes();
    Tracking::LogVynStartLevel("bonus", nullptr, Service::AllExceptAppsFlyerAdjustFacebook);
    EXPECT_EQ(log_.Count(kStillPlaying), 1);
    EXPECT_EQ(SentList().size(), sent);
    EXPECT_EQ(UserData::PlayTimes(), plays);
    Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    EXPECT_EQ(SentText(*LastSent("vyn_end_level"), "id"), "3") << "the running level was kept";
}

// Each loss adds one to the failures of the level id: the loss events carry the new count, and the
// next start of that id carries it too; another id has its own count.
TEST_F(Levels, EveryLossOfALevelIdRaisesTheFailCountItsEventsAndItsNextStartCarry) {
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        Tracking::LogLevelStart(3, false, 0, std::nullopt);
        EXPECT_EQ(SentNumber(*LastSent("level_start"), "failcount"), loss - 1);
        Tracking::LogLevelCompleted(false, false, "timeout", nullptr, std::nullopt);
        const testing_support::SentEvent& end = *LastSent("level_end");
        EXPECT_EQ(SentNumber(end, "failcount"), loss);
        EXPECT_EQ(SentText(end, "status"), "lose");
        EXPECT_EQ(SentText(end, "win"), "false");
        EXPECT_EQ(SentNumber(*LastSent("level_failed"), "failcount"), loss);
        EXPECT_EQ(SentText(*LastSent("level_failed"), "reason"), "timeout");
        EXPECT_EQ(SentNumber(*LastSent("vyn_end_level"), "failcount"), loss);
    }
    Tracking::LogLevelStart(3, false, 0, std::nullopt);
    EXPECT_EQ(SentNumber(*LastSent("level_start"), "failcount"), 2);
    EXPECT_EQ(SentNumber(*LastSent("vyn_start_level"), "failcount"), 2);
    Tracking::LogLevelStart(4, false, 0, std::nullopt);
    EXPECT_EQ(SentNumber(*LastSent("level_start"), "failcount"), 0);
    EXPECT_EQ(Tracking::LevelFailedCount("3"), 2);
    EXPECT_EQ(Tracking::LevelFailedCount(""), 0);
}

// Every level start counts one play: "level_start" carries the count before the start,
// "vyn_start_level" the count after it.
TEST_F(Levels, EveryLevelStartCountsAPlay) {
    UserData::SetPlayTimes(5);
    for (std::uint64_t play = 6; play <= 7; ++play) {
        Tracking::LogLevelStart(2, false, 0, std::nullopt);
        EXPECT_EQ(SentNumber(*LastSent("level_start"), "play_times"), play - 1);
        EXPECT_EQ(SentNumber(*LastSent("vyn_start_level"), "play_times"), play);
        Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    }
    EXPECT_EQ(UserData::PlayTimes(), 7u);
}

// With no level running a completion (won, lost or without a value) and a vyn level end send
// nothing and change no counter, before the first level and after one has ended.
TEST_F(Levels, ACompletionWhileNoLevelRunsSendsNothingAndChangesNoCounter) {
    for (const bool afterALevel : {false, true}) {
        if (afterALevel) {
            Tracking::LogLevelStart(3, false, 0, std::nullopt);
            Tracking::LogLevelCompleted(false, false, "", nullptr, std::nullopt);
        }
        for (const std::optional<bool> win :
             {std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>()}) {
            SCOPED_TRACE(testing::Message() << (afterALevel ? "after a level, " : "before any level, ")
                                            << (win ? (*win ? "won" : "lost") : "no value"));
            const std::size_t sent = SentList().size();
            const std::size_t reached = sdks.sent.size();
            const std::size_t toCustom = custom->events.size() + custom->properties.size();
            const std::int32_t failures = Tracking::LevelFailedCount("3");
            const std::int32_t completed = Tracking::LastLevelCompleted();
            Tracking::LogLevelCompleted(win, false, "", nullptr, std::nullopt);
            Tracking::LogVynEndLevel(nullptr, Service::All);
            EXPECT_EQ(SentList().size(), sent);
            EXPECT_EQ(sdks.sent.size(), reached);
            EXPECT_EQ(custom->events.size() + custom->properties.size(), toCustom);
            EXPECT_EQ(Tracking::LevelFailedCount("3"), failures);
            EXPECT_EQ(Tracking::LastLevelCompleted(), completed);
            EXPECT_FALSE(Tracking::IsPlayingInLevel());
        }
    }
}

struct FocusCase {
    const char* name;
    bool awayBefore;  // 50 s in the background before the level starts
    bool awayDuring;  // 100 s in the background after 10 s of play
    int resumed;
    int checkpointSeconds;  // the duration before the last stretch of play
};

// The level's durations count 15 s of play whatever the time in the background; a level that lost
// the focus reports it, and its checkpoint has the seconds before the last stretch.
TEST_F(Levels, TheDurationsLeaveOutTheTimeInTheBackgroundAndALevelInterruptedByItSaysSo) {
    const FocusCase cases[] = {
        {"never away", false, false, 0, 0},
        {"away before the level", true, false, 0, 0},
        {"away during the level", false, true, 1, 10},
    };
    int level = 1;
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++level;  // a new level each time: only a first completion sends the checkpoint
        if (c.awayBefore) {
            host().Focus(false);
            Wait(50);
            host().Focus(true);
        }
        Tracking::LogLevelStart(level, false, 0, std::nullopt);
        Wait(10);
        if (c.awayDuring) {
            host().Focus(false);
            Step();
            Wait(100);
            host().Focus(true);
            Step();
        }
        Wait(5);
        Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);

        const testing_support::SentEvent& vynEnd = *LastSent("vyn_end_level");
        EXPECT_EQ(SentNumber(vynEnd, "durations"), 15);
        EXPECT_EQ(SentNumber(vynEnd, "resume_from_background"), c.resumed);
        const testing_support::SentEvent& end = *LastSent("level_end");
        EXPECT_EQ(SentNumber(end, "timeplayed"), 15);
        EXPECT_EQ(SentNumber(end, "resume_from_background"), c.resumed);
        EXPECT_EQ(SentNumber(*LastSent("level_passed"), "timeplayed"), 15);
        const testing_support::SentEvent* checkpoint = LastSent("checkpoint_" + std::to_string(level));
        ASSERT_NE(checkpoint, nullptr);
        EXPECT_EQ(SentNumber(*checkpoint, "timeplayed"), c.checkpointSeconds);
        EXPECT_EQ(Tracking::LevelDuration(), 15);
    }
}

// A level that ends while the game is in the background counts its play up to the loss of focus
// once: the stretch the focus handler added is not added again at the end.
TEST_F(Levels, ALevelEndedInTheBackgroundCountsItsLastStretchOnce) {
    Tracking::LogLevelStart(2, false, 0, std::nullopt);
    Wait(10);
    host().Focus(false);
    Step();
    Wait(100);
    Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    const testing_support::SentEvent& vynEnd = *LastSent("vyn_end_level");
    EXPECT_EQ(SentNumber(vynEnd, "durations"), 10);
    EXPECT_EQ(SentNumber(vynEnd, "resume_from_background"), 1);
    EXPECT_EQ(SentNumber(*LastSent("level_end"), "timeplayed"), 10);
    host().Focus(true);
    Step();
    Tracking::LogLevelStart(3, false, 0, std::nullopt);
    Wait(7);
    Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    EXPECT_EQ(SentNumber(*LastSent("vyn_end_level"), "durations"), 7) << "the next level starts afresh";
    EXPECT_EQ(SentNumber(*LastSent("vyn_end_level"), "resume_from_background"), 0);
}

struct NumberCase {
    int level;
    bool levelIdAsText;  // "level_id" of the vyn level events
    bool winLevelEvent;  // the numbered Firebase win event (levels 1 to 99)
};

// For level 0 the vyn level events carry "level_id" as the text "0", while "level_end" carries the
// catalogue's level parameter as the number 0; from level 1 on both are numbers.
TEST_F(Levels, LevelZeroIsTextInTheVynLevelEventsAndANumberInTheLevelEnd) {
    const NumberCase cases[] = {{0, true, false}, {5, false, true}};
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string id = std::to_string(c.level);
        Tracking::LogLevelStart(c.level, false, 0, std::nullopt);
        Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
        for (const char* vyn : {"vyn_start_level", "vyn_end_level"}) {
            const testing_support::SentEvent& event = *LastSent(vyn);
            EXPECT_EQ(SentAsText(event, "level_id"), c.levelIdAsText) << vyn;
            EXPECT_EQ(SentText(event, "level_id"), id) << vyn;
            EXPECT_EQ(SentText(event, "id"), id) << vyn;
        }
        const testing_support::SentEvent& end = *LastSent("level_end");
        EXPECT_FALSE(SentAsText(end, "level"));
        EXPECT_EQ(SentNumber(end, "level"), c.level);
        EXPECT_EQ(SentText(*LastSent("af_level_start"), "lv"), id);
        EXPECT_EQ(SentCount("start_level_" + id), 1);
        EXPECT_EQ(SentCount("win_level_" + id), c.winLevelEvent ? 1 : 0);
    }
}

// The AppsFlyer "completed" event, the checkpoint and "af_level_achieved" come with the first win
// of a level only; the win events come every time. Above level 20 there is no "completed" event
// or checkpoint. The last level started was won exactly when it is the highest completed.
TEST_F(Levels, OnlyTheFirstWinOfALevelSendsTheCompletedAndCheckpointEvents) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Tracking::LogLevelStart(2, false, 0, std::nullopt);
        EXPECT_FALSE(round == 1 && Tracking::IsWinLastLevel());
        Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
        EXPECT_EQ(SentCount("completed_level_2"), 1);
        EXPECT_EQ(SentCount("checkpoint_2"), 1);
        EXPECT_EQ(SentCount("af_level_achieved"), 1);
        EXPECT_EQ(SentCount("level_max", {{"value", "2"}}), 1);
        EXPECT_EQ(SentCount("level", {{"value", "3"}}), 1) << "the level to play next";
        EXPECT_EQ(SentCount("win_level_2"), round);
        EXPECT_EQ(SentCount("level_end"), round);
        EXPECT_TRUE(Tracking::IsWinLastLevel());
    }
    EXPECT_EQ(Reached("completed_level_2"), (Names{"AppsFlyer"}));
    EXPECT_EQ(SentText(*FirstSent("completed_level_2"), "lv"), "2");
    EXPECT_EQ(Reached("checkpoint_2"), (Names{"Firebase"}));
    EXPECT_EQ(Reached("af_level_achieved"), (Names{"AppsFlyer"}));

    Tracking::LogLevelStart(3, false, 0, std::nullopt);
    EXPECT_FALSE(Tracking::IsWinLastLevel());
    Tracking::LogLevelCompleted(false, false, "", nullptr, std::nullopt);
    EXPECT_FALSE(Tracking::IsWinLastLevel()) << "a loss completes nothing";
    EXPECT_EQ(Tracking::LastLevelCompleted(), 2);

    Tracking::LogLevelStart(21, false, 0, std::nullopt);
    Tracking::LogLevelCompleted(true, false, "", nullptr, std::nullopt);
    EXPECT_EQ(SentCount("af_level_start", {{"lv", "21"}}), 0) << "AppsFlyer level starts go up to 20";
    EXPECT_EQ(SentCount("completed_level_21"), 0);
    EXPECT_EQ(SentCount("checkpoint_21"), 0);
    EXPECT_EQ(SentCount("af_level_achieved"), 2);
    EXPECT_EQ(Tracking::LastLevelCompleted(), 21);
    EXPECT_TRUE(Tracking::IsWinLastLevel());
}

}  // namespace
