/*
 * Checks the list of sheets that simulators put on a screen and the presses that lead back to
 * them. Show returns an id, which Update, Remove and Press then use; a press can also go by the
 * sheet's name. Snapshot gives the sheets in the order shown, and Revision tells a drawer whether
 * anything changed. Most tests use one thread and a screen of their own; the last one shows,
 * presses and draws from three threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/SimScreen.h"

using platform::sim::Sheet;
using platform::sim::SheetButton;
using platform::sim::SheetKind;
using platform::sim::SimScreen;

namespace {

using Names = std::vector<std::string>;

// Calls with the same arguments give equal sheets, so a test can change one field and know that
// nothing else differs.
Sheet Named(std::string name, std::vector<SheetButton> buttons = {}) {
    Sheet sheet;
    sheet.kind = SheetKind::Dialog;
    sheet.name = std::move(name);
    sheet.buttons = std::move(buttons);
    return sheet;
}

// Lists from the bottom sheet to the topmost.
Names NamesOf(const SimScreen& screen) {
    Names names;
    for (const auto& [id, sheet] : screen.Snapshot())
        names.push_back(sheet.name);
    return names;
}

TEST(SimScreenTest, SheetsKeepTheOrderTheyWereShownInThroughUpdatesAndRemovals) {
    SimScreen screen;
    const auto a = screen.Show(Named("A"), {});
    const auto b = screen.Show(Named("B"), {});
    const auto c = screen.Show(Named("C"), {});
    // An id of 0 is never expected from Show, so it can stand for no sheet; the threaded test
    // below relies on this.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(NamesOf(screen), (Names{"A", "B", "C"})) << "the latest on top, last";

    Sheet changed = Named("B");
    changed.title = "Closes in 4 s";
    const auto before = screen.Revision();
    EXPECT_TRUE(screen.Update(b, changed));
    EXPECT_GT(screen.Revision(), before);
    EXPECT_EQ(NamesOf(screen), (Names{"A", "B", "C"})) << "an update keeps the sheet's place";
    // Index 1 is B's place between A and C; the pair holds the id first and the sheet second.
    EXPECT_EQ(screen.Snapshot()[1].second.title, "Closes in 4 s");

    // Taken after the first update, so that sending the same content again is the only thing that
    // could raise it.
    const auto unchanged = screen.Revision();
    EXPECT_TRUE(screen.Update(b, changed));
    EXPECT_EQ(screen.Revision(), unchanged) << "the same content is no change to draw";

    EXPECT_TRUE(screen.Remove(b));
    EXPECT_EQ(NamesOf(screen), (Names{"A", "C"}));
    EXPECT_FALSE(screen.Remove(b));
    EXPECT_FALSE(screen.Update(b, changed)) << "a removed sheet does not come back";
    EXPECT_EQ(NamesOf(screen), (Names{"A", "C"}));
    EXPECT_NE(screen.Show(Named("D"), {}), b) << "ids are not reused";
}

TEST(SimScreenTest, APressRunsTheHandlerOnlyForAnEnabledButtonOfAShownSheet) {
    SimScreen screen;
    Names pressed;
    // A button is given as id, label and enabled, the last being true unless stated. Presses go by
    // the id "Close", not by the label "X".
    const auto ad = screen.Show(Named("TestAd", {{"Close", "X"}, {"Skip", "Skip", false}}),
                                [&](const std::string& button) { pressed.push_back(button); });
    const auto silent = screen.Show(Named("Silent", {{"Ok", "OK"}}), {});
    const auto gone =
        screen.Show(Named("Gone", {{"Ok", "OK"}}), [&](const std::string&) { pressed.push_back("gone"); });
    // Removed before the cases run; its handler would add "gone" if it were still reached.
    screen.Remove(gone);

    struct Case {
        SimScreen::SheetId sheet;
        std::string button;
        bool accepted;
        Names pressed;
    };
    // `accepted` and `pressed` are separate because a sheet without a handler still accepts a
    // press of an enabled button.
    const Case cases[] = {
        {ad, "Close", true, {"Close"}},  {ad, "Skip", false, {}},  // disabled
        {ad, "Install", false, {}},                                // no such button
        {ad, "close", false, {}},                                  // ids are exact
        {gone, "Ok", false, {}},                                   // removed
        {ad + 1000, "Close", false, {}},                           // never shown
        {silent, "Ok", true, {}},                                  // accepted, nobody listens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The handlers share this list, so each case starts with it empty.
        pressed.clear();
        EXPECT_EQ(screen.Press(c.sheet, c.button), c.accepted);
        EXPECT_EQ(pressed, c.pressed);
    }
}

TEST(SimScreenTest, APressByNameGoesToTheTopmostSheetOfThatName) {
    SimScreen screen;
    Names pressed;
    // Only this lower sheet has Install, so a press that fell through the topmost TestAd would
    // show up as accepted.
    const auto first = screen.Show(Named("TestAd", {{"Close", "X"}, {"Install", "Install"}}),
                                   [&](const std::string& b) { pressed.push_back("first " + b); });
    const auto second = screen.Show(Named("TestAd", {{"Close", "X"}}),
                                    [&](const std::string& b) { pressed.push_back("second " + b); });
    screen.Show(Named("Other", {{"Close", "X"}}),
                [&](const std::string& b) { pressed.push_back("other " + b); });

    EXPECT_TRUE(screen.Press("TestAd", "Close"));
    EXPECT_FALSE(screen.Press("TestAd", "Install")) << "only the topmost sheet's buttons, not one below";
    EXPECT_FALSE(screen.Press("Nothing", "Close"));
    screen.Remove(second);
    EXPECT_TRUE(screen.Press("TestAd", "Install"));
    // The sheet named Other lies on top of both, yet gets no press, as the name decides first and
    // the height second.
    EXPECT_EQ(pressed, (Names{"second Close", "first Install"}));
    (void)first;
}

TEST(SimScreenTest, AHandlerMayRemoveItsOwnSheetAndShowAnother) {
    SimScreen screen;
    // Declared before Show, because the handler captures it by reference and reads the id only
    // when pressed, after the assignment.
    SimScreen::SheetId ad = 0;
    int presses = 0;
    ad = screen.Show(Named("TestAd", {{"Close", "X"}}), [&](const std::string&) {
        ++presses;
        // The handler calls back into the screen while Press is still running, so Press must not
        // hold a lock these calls need, and the handler must survive the removal of its own sheet.
        EXPECT_TRUE(screen.Remove(ad));
        screen.Show(Named("Thanks"), {});
        EXPECT_FALSE(screen.Press(ad, "Close")) << "pressing again from inside the handler";
    });
    EXPECT_TRUE(screen.Press(ad, "Close"));
    EXPECT_FALSE(screen.Press(ad, "Close"));
    // Neither the press from inside the handler nor the one after it ran the handler again.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(NamesOf(screen), (Names{"Thanks"}));
}

// A simulator's thread shows sheets and updates them while the main thread draws (snapshots) and a
// third thread presses them, whose handler updates the sheet it pressed.
TEST(SimScreenTest, ShowsAndUpdatesFromAThreadWhileAnotherSnapshots) {
    SimScreen screen;
    constexpr int kSheets = 40;
    constexpr int kUpdates = 25;
    std::atomic<bool> done{false};
    // Set after each Show returns, while the presser may already press that sheet.
    std::vector<std::atomic<SimScreen::SheetId>> ids(kSheets);

    std::thread simulator([&] {
        for (int i = 0; i < kSheets; ++i) {
            Sheet sheet = Named("Sheet" + std::to_string(i), {{"Count", "+1"}});
            // The presser reaches a sheet only through its slot in `ids`, so the slot is filled
            // before this handler can run. `i` is copied because the loop moves on; the rest is
            // captured by reference and outlives the joined threads.
            ids[static_cast<size_t>(i)] = screen.Show(sheet, [&, i](const std::string&) {
                Sheet pressed = Named("Sheet" + std::to_string(i), {{"Count", "+1"}});
                pressed.title = "pressed";
                screen.Update(ids[static_cast<size_t>(i)].load(), pressed);
            });
            // Each update replaces the whole sheet with one line more. A press in between swaps in
            // a sheet without lines, and the next update brings them back.
            for (int u = 1; u <= kUpdates; ++u) {
                sheet.lines.push_back("line " + std::to_string(u));
                screen.Update(ids[static_cast<size_t>(i)].load(), sheet);
            }
            // Removes the odd sheets. A late press cannot bring one back, since Update refuses a
            // removed id.
            if (i % 2 == 1) screen.Remove(ids[static_cast<size_t>(i)].load());
        }
        // Set after the last change; it ends both the presser's and the drawing loop.
        done = true;
    });
    std::thread presser([&] {
        // Slots not filled yet hold 0, which belongs to no sheet, so those presses are simply
        // refused.
        for (size_t k = 0; !done; k = (k + 1) % kSheets)
            screen.Press(ids[k].load(), "Count");
    });

    std::uint64_t lastRevision = 0;
    int snapshots = 0;
    // The second condition guarantees at least one snapshot, even if the simulator finishes before
    // the loop starts.
    while (!done || snapshots == 0) {
        const std::uint64_t revision = screen.Revision();
        // May stay the same between two rounds but must not go back.
        EXPECT_GE(revision, lastRevision);
        lastRevision = revision;
        const auto sheets = screen.Snapshot();
        ++snapshots;
        for (size_t k = 0; k < sheets.size(); ++k) {
            const Sheet& sheet = sheets[k].second;
            if (k > 0) {
                // Ids grow with each Show, so ascending ids mean the order shown.
                EXPECT_LT(sheets[k - 1].first, sheets[k].first) << "in the order shown";
            }
            EXPECT_EQ(sheet.name.rfind("Sheet", 0), 0u);
            // Between 0 lines, after a press, and 25, after the last update. Line l must read
            // "line l+1", so a sheet caught halfway through an update would fail.
            EXPECT_LE(sheet.lines.size(), static_cast<size_t>(kUpdates));
            for (size_t l = 0; l < sheet.lines.size(); ++l)
                EXPECT_EQ(sheet.lines[l], "line " + std::to_string(l + 1)) << "a whole update or none";
        }
    }
    // Both threads must have ended before the final state is compared.
    simulator.join();
    presser.join();

    const auto sheets = screen.Snapshot();
    // Of 40 sheets the 20 even ones remain, so position k holds the sheet from slot 2k: position 3
    // is Sheet6.
    ASSERT_EQ(sheets.size(), static_cast<size_t>(kSheets / 2));
    for (size_t k = 0; k < sheets.size(); ++k)
        EXPECT_EQ(sheets[k].first, ids[2 * k].load()) << "the even sheets stay";
}

}  // namespace
