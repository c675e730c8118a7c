/*
 * Taps the play button of a mode whose content is missing or malformed and checks that the player
 * is not left stuck. Each parameter replaces or removes the content file before the test body
 * runs. The test then expects one error line, no icons and no cover, and taps the home button to
 * return to the home screen.
 */
#include <gtest/gtest.h>

#include "app/Transition.h"
#include "play_scene.h"

using namespace play_scene;

namespace {

struct BadContent {
    const char* name;
    const char* fileText;  // the Mode_1 content file; none: the key does not resolve
    // Must be logged exactly once; a repeated error fails the test as well.
    const char* errorLine;
};

class BadModeContent : public PlayScene, public ::testing::WithParamInterface<BadContent> {
protected:
    // The base class is constructed first, so its content directory exists by the time the file is
    // changed here.
    BadModeContent() {
        const BadContent& bad = GetParam();
        if (bad.fileText) {
            WriteContent("Mode_1", bad.fileText);
        } else {
            std::filesystem::remove(content_.path() / "Addressables" / "Mode_1.json");
        }
    }
};

TEST_P(BadModeContent, LogsTheErrorAndLeavesTheWayHome) {
    auto* card = engine::FindObjectOfType<vyn::tonkle::UIModeItem>();
    ASSERT_NE(card, nullptr);
    Tap(CentreOf(card->playButton->transform()));
    Advance(2);
    EXPECT_EQ(log_.Count(GetParam().errorLine), 1);
    EXPECT_TRUE(Icons().empty());
    EXPECT_FALSE(vyn::Transition::Instance()->IsShowing()) << "the cover went away";

    // The search includes inactive objects, so the check that follows tests whether the screen is
    // active, not whether it was found.
    auto* ingame = vyn::FindObjectOfTypeIncludingInactive<vyn::tonkle::IngameUI>();
    ASSERT_TRUE(ingame->gameObject().activeInHierarchy());
    Tap(CentreOf(ingame->homeBtn->transform()));
    Advance(2);
    EXPECT_FALSE(GameCtrl::IsPlaying);
    auto* home = vyn::FindObjectOfTypeIncludingInactive<vyn::tonkle::HomeUI>();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->gameObject().activeInHierarchy()) << "back on the home screen";
    EXPECT_FALSE(vyn::Transition::Instance()->IsShowing());
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The first four cases end in the same message, whether the file is absent,
// unparsable, of the wrong shape or for an unknown mode; only a valid but empty list gets the one
// that names the mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadModeContent,
    ::testing::Values(BadContent{"KeyDoesNotResolve", nullptr, "Mode does not exist!"},
                      BadContent{"NotJson", "{ this is not json", "Mode does not exist!"},
                      BadContent{"DataIsNotAList", R"({"mode": "Mode_1", "data": 7})",
                                 "Mode does not exist!"},
                      BadContent{"UnknownMode", R"({"mode": "Mode_9", "data": []})", "Mode does not exist!"},
                      BadContent{"NoItems", R"({"mode": "Mode_1", "data": []})", "Mode Mode_1 has no data!"}),
    [](const ::testing::TestParamInfo<BadContent>& info) { return std::string(info.param.name); });

}  // namespace
