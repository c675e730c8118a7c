/*
 * Plays the mixing screen through simulated touches on the virtual clock and checks which podium
 * sounds, from which output sample, and when an interstitial falls due. A test first calls
 * StartMode1, since Icon() throws while no tray exists, then drags icons onto slots and reads the
 * state through game(), slot() and Sound(). A slot's mySoundId is -1 while its item waits and gets
 * a new value with each start, so the tests wait for a restart by stepping until the id changes.
 * The sound of the important slot sets the cycle: where it ends, the waiting items start together.
 */
#include <gtest/gtest.h>

#include "SentEvents.h"
#include "analytics/Tracking.h"
#include "play_scene.h"

using namespace play_scene;
using testing_support::SentCount;
using vyn::tonkle::GameMode;

namespace {

using Mix = PlayScene;

TEST_F(Mix, AnIconDraggedOntoAPodiumEquipsItAndFliesBackGreyed) {
    StartMode1();
    ItemIconCtrl& icon = Icon("a4");
    // Read before the drag, because the icon's transform moves with the finger.
    const engine::Vector3 home = icon.transform().position();
    DragOnto("a4", 1);
    EXPECT_EQ(slot(1).Data(), icon.Data());
    EXPECT_FALSE(slot(1).IsEmpty());
    EXPECT_GE(slot(1).mySoundId, 1) << "nothing was playing, so it starts at once";
    EXPECT_EQ(game().importantSlot.get(), &slot(1));
    EXPECT_TRUE(icon.Equiped());
    EXPECT_TRUE(icon.disableMask->activeSelf());
    EXPECT_EQ(SentCount("drag_icon_a4"), 1);
    EXPECT_EQ(SentCount("equip_a4"), 1);
    EXPECT_EQ(game().selectIconCountingForAd, 1);
    // The flight back takes time, so the position is compared after 0.3 s and within half a unit.
    Advance(0.3);
    EXPECT_NEAR(icon.transform().position().x, home.x, 0.5f);
    EXPECT_NEAR(icon.transform().position().y, home.y, 0.5f);
    EXPECT_EQ(slot(0).Data(), nullptr) << "the other podiums stay empty";
}

TEST_F(Mix, ASecondFingersIconIsNeverEquippedAndFliesBack) {
    StartMode1();
    ItemIconCtrl& first = Icon("a4");
    ItemIconCtrl& second = Icon("b4");
    const engine::Vector3 secondHome = second.transform().position();
    const engine::Vector2 slot0 = CentreOf(slot(0).transform());
    // Finger 0 keeps holding its icon over slot 0 while finger 1 drags, so both touches are down
    // together.
    PressAndMove(0, CentreOf(first.transform()), slot0);
    PressAndMove(1, CentreOf(second.transform()), CentreOf(slot(4).transform()));
    EXPECT_TRUE(second.Dragging());
    // The second finger lifts first, over a free podium and with the first icon still held. Slot 4
    // is empty at that moment, so only the rule against a second dragged icon can keep it empty.
    Lift(1, CentreOf(slot(4).transform()));
    Lift(0, slot0);
    Advance(0.3);
    EXPECT_EQ(slot(0).Data(), first.Data());
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(slot(i).IsEmpty()) << "slot " << i;
    EXPECT_FALSE(second.Equiped());
    EXPECT_NEAR(second.transform().position().x, secondHome.x, 0.5f);
    EXPECT_NEAR(second.transform().position().y, secondHome.y, 0.5f);
}

TEST_F(Mix, TwoEqualWaitingItemsRestartTogetherAndTheFirstStaysImportant) {
    StartMode1();
    DragOnto("a4", 0);
    DragOnto("b4", 2);
    EXPECT_EQ(slot(2).mySoundId, -1) << "equipped while the cycle runs: it waits";
    // The id of the running sound, kept so that the loop below can tell the restart from the cycle
    // already playing.
    const int firstId = slot(0).mySoundId;
    while (slot(0).mySoundId == firstId)
        Step();
    // The loop also ends if the id falls back to -1, so both slots must be shown to sound before
    // Sound() is used on them.
    ASSERT_GE(slot(0).mySoundId, 1);
    ASSERT_GE(slot(2).mySoundId, 1);
    EXPECT_EQ(Sound(0)->startSample(), Sound(2)->startSample()) << "on the same output sample";
    EXPECT_EQ(game().importantSlot.get(), &slot(0)) << "an equal length never replaces the important slot";
}

TEST_F(Mix, ALongerItemTakesOverTheCycleAndTheShortOneWaitsSilentEachCycle) {
    StartMode1();
    DragOnto("a4", 0);
    // c8 lasts 8 s against the 4 s of a4, but it has to wait for the running cycle to end before
    // it can take over.
    DragOnto("c8", 3);
    const int firstId = slot(0).mySoundId;
    while (slot(0).mySoundId == firstId)
        Step();
    EXPECT_EQ(game().importantSlot.get(), &slot(3));
    // Taken right after the restart, as the point from which the length of the whole cycle is
    // measured below.
    const std::int64_t cycleStart = Sound(3)->startSample();
    EXPECT_EQ(Sound(0)->startSample(), cycleStart);
    Advance(5);  // past the short item's end, before the long one's
    EXPECT_EQ(slot(0).mySoundId, -1) << "the short item sang once and waits";
    EXPECT_GE(slot(3).mySoundId, 1);
    // 5 s and 3.5 s make 8.5 s since the restart, just past the 8 s of c8 and well before its next
    // end.
    Advance(3.5);  // past the long item's end: the next cycle
    ASSERT_GE(slot(0).mySoundId, 1);
    ASSERT_GE(slot(3).mySoundId, 1);
    EXPECT_EQ(Sound(0)->startSample(), Sound(3)->startSample());
    // 8 s at 48000 samples a second are 384000 samples. An exact match means that the second cycle
    // opened on the sample after the first one's last.
    EXPECT_EQ(Sound(3)->startSample() - cycleStart, 8 * 48000) << "cycles follow each other without a gap";
}

TEST_F(Mix, ALoopingItemEquippedDuringACycleWaitsForItsEndThenLoopsByItself) {
    StartMode1();
    DragOnto("a4", 0);
    // loop2 is the item with waitForEndSound false, and even so it does not start in the middle of
    // a cycle.
    DragOnto("loop2", 1);
    EXPECT_EQ(slot(1).mySoundId, -1);
    const int firstId = slot(0).mySoundId;
    while (slot(0).mySoundId == firstId)
        Step();
    const int loopId = slot(1).mySoundId;
    ASSERT_GE(loopId, 1);
    EXPECT_TRUE(Sound(1)->loop());
    // In 9 s the 2 s clip plays through four times and the 4 s cycle ends twice, so an unchanged
    // id shows that the source loops without being started again.
    Advance(9);
    EXPECT_EQ(slot(1).mySoundId, loopId) << "never restarted";
    EXPECT_EQ(game().importantSlot.get(), &slot(0)) << "a looping item never closes the cycle";
}

TEST_F(Mix, TakingOffTheImportantItemStartsTheWaitingOnesAndTheLastBecomesImportant) {
    StartMode1();
    DragOnto("a4", 0);
    DragOnto("c8", 2);
    DragOnto("b4", 4);
    // Both must be silent here, or the checks after the removal would also pass for sounds that
    // had been running before it.
    ASSERT_EQ(slot(2).mySoundId, -1);
    ASSERT_EQ(slot(4).mySoundId, -1);
    TapSound(0);  // muted: the remove button shows
    ASSERT_TRUE(slot(0).removeBtn->gameObject().activeSelf());
    Tap(CentreOf(slot(0).removeBtn->transform()));
    EXPECT_TRUE(slot(0).IsEmpty());
    EXPECT_EQ(slot(0).mySoundId, -1);
    EXPECT_FALSE(slot(0).removeBtn->gameObject().activeSelf()) << "an empty slot has nothing to remove";
    EXPECT_GE(slot(2).mySoundId, 1);
    EXPECT_GE(slot(4).mySoundId, 1);
    // Length does not decide here: c8 in slot 2 lasts 8 s and b4 in slot 4 only 4 s, yet slot 4 is
    // chosen because it comes last.
    EXPECT_EQ(game().importantSlot.get(), &slot(4))
        << "with no important slot the last waiting one in order wins";
    EXPECT_FALSE(Icon("a4").Equiped()) << "its icon is usable again";
    EXPECT_FALSE(Icon("a4").disableMask->activeSelf());
    EXPECT_EQ(SentCount("unequip_a4"), 1);
}

TEST_F(Mix, MutingKeepsTheSoundRunningAtItsPlace) {
    StartMode1();
    // The 8 s clip outlasts the 2 s and 1 s waits below, so no restart can change the id in
    // between.
    DragOnto("c8", 0);
    const int id = slot(0).mySoundId;
    Advance(2);
    TapSound(0);
    EXPECT_FALSE(slot(0).soundEnable);
    EXPECT_FLOAT_EQ(Sound(0)->volume(), 0);
    EXPECT_FALSE(slot(0).singingVfx->gameObject().activeSelf());
    EXPECT_FALSE(slot(0).singingNormalVfx->activeSelf()) << "no singing glow on a muted slot";
    // Measured after the mute, so that the difference covers the muted stretch alone; the 0.1 s
    // tolerance leaves room for the frames around the taps.
    const float mutedAt = Sound(0)->time();
    Advance(1);
    TapSound(0);
    EXPECT_EQ(slot(0).mySoundId, id);
    EXPECT_FLOAT_EQ(Sound(0)->volume(), 1);
    EXPECT_NEAR(Sound(0)->time() - mutedAt, 1.0f, 0.1f) << "it kept running while muted";
    EXPECT_TRUE(slot(0).singingNormalVfx->activeSelf());
    EXPECT_FALSE(slot(0).removeBtn->gameObject().activeSelf());
}

TEST_F(Mix, AnItemWithoutACharacterLeavesTheSlotEmptyAndItsIconUsable) {
    StartMode1();
    // The record of this item has no prefab. Nothing is playing, so it would be played at once,
    // and the missing character empties the slot again within the drag.
    DragOnto("nochar", 0);
    EXPECT_TRUE(slot(0).IsEmpty());
    EXPECT_EQ(game().importantSlot.get(), nullptr);
    EXPECT_FALSE(Icon("nochar").Equiped());
    DragOnto("a4", 0);
    EXPECT_EQ(slot(0).Data(), Icon("a4").Data()) << "the podium still takes an item";
}

// Clips that are not a whole number of frames long, so a restart that went with its frame would
// miss the sample where the cycle ended.
std::int64_t RegisterOddClip(const std::string& id, double seconds) {
    // The cast drops any fraction of a sample, so the real count is returned for the tests to
    // compare with.
    const auto frames = static_cast<size_t>(seconds * 48000);
    // This replaces the clip that the fixture registered under the same name, so it has to run
    // before the item is played.
    engine::Resources::RegisterClip(
        "Test/" + id, engine::AudioClip::FromSamples(id, std::vector<float>(frames, 0.1f), 1, 48000));
    return static_cast<std::int64_t>(frames);
}

TEST_F(Mix, CycleRestartsBeginOnTheSampleWhereTheImportantSoundEnded) {
    const std::int64_t frames = RegisterOddClip("a4", 4.01);
    StartMode1();
    DragOnto("a4", 0);
    DragOnto("loop2", 1);
    DragOnto("b4", 2);
    // Proves that the odd clip is the one playing; with the fixture's clip of 192000 samples the
    // test would lose its point.
    ASSERT_EQ(Sound(0)->clipLengthFrames(), frames);
    // The boundary is worked out in output samples, as start plus length, and not from the frame
    // in which the restart is noticed.
    const std::int64_t firstBoundary = Sound(0)->startSample() + Sound(0)->clipLengthFrames();
    std::int64_t boundary = firstBoundary;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // Read again in each round, because the restart at the end of the round before gave the
        // slot a new id.
        const int id = slot(0).mySoundId;
        while (slot(0).mySoundId == id)
            Step();
        ASSERT_GE(slot(0).mySoundId, 1);
        ASSERT_GE(slot(2).mySoundId, 1);
        EXPECT_EQ(Sound(0)->startSample(), boundary) << "the important item, cycle " << cycle;
        EXPECT_EQ(Sound(2)->startSample(), boundary) << "the shorter waiting item, cycle " << cycle;
        // The next boundary lies one clip length further on, so an error of a single sample in one
        // cycle would show in the checks that follow.
        boundary += Sound(0)->clipLengthFrames();
    }
    // The looping sound is not restarted at later boundaries, so after three cycles its start
    // still equals the first one.
    EXPECT_EQ(Sound(1)->startSample(), firstBoundary) << "the looping item joined on the first boundary";
    EXPECT_EQ(host().audio()->mixer().lateStarts(), 0);
}

// The restart makes the longer item without a character important and so empties its slot; the
// controller's unequip handler then starts the rest, still as part of the restart.
TEST_F(Mix, SoundsStartedWhenTheRestartEmptiesASlotBeginOnTheBoundaryToo) {
    RegisterOddClip("a4", 4.01);
    // At 8.01 s this item is longer than a4, which is what makes it the important one at the
    // restart.
    RegisterOddClip("nochar", 8.01);
    StartMode1();
    DragOnto("a4", 0);
    DragOnto("nochar", 1);
    DragOnto("b4", 2);
    // Differs from an item without a character dropped on a silent stage, which is played at once
    // and leaves the slot empty at once.
    ASSERT_FALSE(slot(1).IsEmpty()) << "a waiting item without a character stays until it is played";
    const std::int64_t boundary = Sound(0)->startSample() + Sound(0)->clipLengthFrames();
    const int id = slot(0).mySoundId;
    while (slot(0).mySoundId == id)
        Step();
    EXPECT_TRUE(slot(1).IsEmpty());
    // b4 wins with 4 s although a4 in slot 0 lasts 4.01 s, since the last waiting slot is taken
    // when there is no important one.
    EXPECT_EQ(game().importantSlot.get(), &slot(2)) << "chosen again after the important item went";
    ASSERT_GE(slot(2).mySoundId, 1);
    EXPECT_EQ(Sound(0)->startSample(), boundary);
    EXPECT_EQ(Sound(2)->startSample(), boundary) << "the new important item opens the next cycle in step";
}

// ---- Forced interstitials: the interstitial never gets ready here, so the due one stays pending.

TEST_F(Mix, TheFifthEquipForcesAnInterstitialAtTheNextTick) {
    StartMode1();
    // Five different items, to match the forceInterWhenSelectIconCapping of 5 that the fixture
    // registers.
    const char* ids[] = {"a4", "b4", "c8", "loop2", "d4"};
    for (int i = 0; i < 5; ++i) {
        DragOnto(ids[i], i);
        EXPECT_FALSE(game().waitForForceInter) << "after equip " << i + 1 << " before its tick";
        // After each of the first four equips a tick is let through, so the counts 1 to 4 are each
        // seen at a tick and none of them triggers.
        if (i < 4) {
            const int ticks = game().cappingCounterForAd;
            while (game().cappingCounterForAd == ticks)
                Step();
            EXPECT_FALSE(game().waitForForceInter);
        }
    }
    const int ticks = game().cappingCounterForAd;
    // Two ways out, because the tick that makes the advertisement due may leave the counter where
    // it was.
    while (game().cappingCounterForAd == ticks && !game().waitForForceInter)
        Step();
    EXPECT_TRUE(game().waitForForceInter);
    EXPECT_EQ(game().PendingForcePlacement(), "force_by_action");
    const int frozen = game().cappingCounterForAd;
    DragOnto("e4", 5);
    Advance(3);
    EXPECT_EQ(game().cappingCounterForAd, frozen)
        << "the tick counter stands while an advertisement is awaited";
    EXPECT_EQ(game().selectIconCountingForAd, 6) << "equips still count";
}

TEST_F(Mix, TwoEquipsInOneTickFromFourToSixSkipTheActionTrigger) {
    StartMode1();
    const char* ids[] = {"a4", "b4", "c8", "loop2"};
    for (int i = 0; i < 4; ++i) {
        DragOnto(ids[i], i);
        // One tick passes per equip, so the count stands at exactly 4 at the last tick before the
        // two quick equips.
        const int ticks = game().cappingCounterForAd;
        while (game().cappingCounterForAd == ticks)
            Step();
    }
    ASSERT_EQ(game().selectIconCountingForAd, 4);
    ASSERT_FALSE(game().waitForForceInter);
    // The loop above has just ended on a tick, which leaves nearly a whole interval for the two
    // drags.
    const int ticks = game().cappingCounterForAd;
    DragOnto("d4", 4);
    DragOnto("e4", 5);
    // Had a tick come between the drags, it would have seen the count at 5 and forced the
    // advertisement.
    ASSERT_EQ(game().cappingCounterForAd, ticks) << "both equips fell within one tick";
    Advance(3);
    EXPECT_EQ(game().selectIconCountingForAd, 6);
    EXPECT_FALSE(game().waitForForceInter) << "the count never equalled 5 at a tick";
}

// StartMode1 is left out on purpose: the tick counter runs on the home screen too, and the
// fixture's forceInterCapping of 90 applies there.
TEST_F(Mix, TheNinetiethTickForcesAnInterstitialByTimeEvenAtHome) {
    ASSERT_EQ(game().cappingCounterForAd, 1) << "the first tick runs at once";
    while (game().cappingCounterForAd < 89)
        Step();
    // Half a second more at 89 shows that the limit is not met one tick early.
    Advance(0.5);
    EXPECT_EQ(game().cappingCounterForAd, 89);
    EXPECT_FALSE(game().waitForForceInter);
    while (game().cappingCounterForAd < 90)
        Step();
    EXPECT_TRUE(game().waitForForceInter);
    EXPECT_EQ(game().PendingForcePlacement(), "force_by_capping");
    EXPECT_FALSE(GameCtrl::IsPlaying);
}

TEST_F(Mix, TheRestartButtonReloadsIntoTheSameModeAndReportsALoss) {
    StartMode1();
    DragOnto("a4", 0);
    auto* ingame = vyn::FindObjectOfTypeIncludingInactive<vyn::tonkle::IngameUI>();
    ASSERT_NE(ingame, nullptr);
    Tap(CentreOf(ingame->restartBtn->transform()));
    Tap(CentreOf(ingame->restartBtn->transform()));  // a second tap while leaving changes nothing
    // The wait is bounded to 240 frames, so a reload that brings no tray ends in failed checks and
    // not in an endless loop.
    for (int i = 0; i < 240 && (Icons().empty() || Icons().front()->Data() == nullptr); ++i)
        Step();
    Advance(1);
    EXPECT_TRUE(GameCtrl::IsPlaying);
    EXPECT_EQ(GameCtrl::CurrentMode, GameMode::Mode_1);
    // Seven icons for seven items; a tray left over from before the reload would raise the number.
    EXPECT_EQ(Icons().size(), Items().size()) << "one fresh tray";
    EXPECT_TRUE(game().slots.front()->IsEmpty());
    EXPECT_EQ(SentCount("level_end", {{"status", "lose"}, {"win", "false"}, {"level", "0"}}), 1);
    // Counted again without parameters, so that a second report with other values, as from the
    // second tap, would be noticed too.
    EXPECT_EQ(SentCount("level_end"), 1);
    // Looked up anew, because the pointer found before the restart belongs to the scene that was
    // replaced.
    auto* ingameNow = vyn::FindObjectOfTypeIncludingInactive<vyn::tonkle::IngameUI>();
    EXPECT_TRUE(ingameNow->gameObject().activeSelf());
}

}  // namespace
