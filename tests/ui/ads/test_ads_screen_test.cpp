// The ad test screen as a person and a script see it: drawn off-screen and saved as PNG, every
// operation a named button inside the screen and clear of the others, taps reaching the
// operations, and the screen opened and closed by toggle.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "World.h"
#include "core/VynConfig.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"
#include "ui/ads/TestAds.h"
#include "ui/ads/TestAdsScreen.h"

namespace {

using vyn::TestAds;
using vyn::TestAdsScreen;

// Every button a script can tap, by its name under the screen's root.
const std::vector<std::string> kButtons = {
    "StartLevel",
    "LevelWin",
    "LevelLose",
    "TestCore",
    "TestSuite",
    "ShowBanner",
    "HideBanner",
    "DestroyBanner",
    "ShowBannerAdmob",
    "DestroyBannerAdmob",
    "ShowBannerMax",
    "DestroyBannerMax",
    "ShowMRec",
    "HideMRec",
    "DestroyMRec",
    "ShowMRecAdmob",
    "DestroyMRecAdmob",
    "ShowMRecMax",
    "DestroyMRecMax",
    "ShowInterstitial",
    "ShowInterstitialAdmob",
    "ShowInterstitialMax",
    "ShowAOA",
    "ShowRewardVideo",
    "ShowRewardVideoAdmob",
    "ShowRewardVideoMax",
    "ShowRewardInterstitial",
    "ShowBannerIS",
    "DestroyBannerIS",
    "ShowMRecIS",
    "DestroyMRecIS",
    "ShowInterstitialIS",
    "ShowRewardVideoIS",
    "ShowNative_UI",
    "ShowNative_RawImage",
    "ShowNative_3D",
    "ShowAdmobNativeBanner",
    "OnClickBottomButton",
    "Close",
};

// Finds an object by name among the direct children of the screen's root, so a same-named object
// elsewhere in the scene is passed over. Hidden objects are found too: the drawing test below
// looks up NativeAdView_3D while it is closed. The result is null when nothing matches, and RectOf
// does not check for that, so pass it only names known to exist.
engine::GameObject* Child(const std::string& name) {
    for (engine::GameObject* object : engine::SceneManager::Current().activeScene().AllObjects()) {
        const engine::Transform* parent = object->transform().parent();
        if (object->name() == name && parent && parent->gameObject().name() == TestAdsScreen::kObjectName)
            return object;
    }
    return nullptr;
}

// The cast is unchecked, so the object must have been created with a RectTransform, as UI elements
// are. The rectangle is in world space, which lets objects under different parents be compared
// with each other and with the screen's bounds.
engine::Rect RectOf(engine::GameObject* object) {
    return static_cast<engine::RectTransform&>(object->transform()).worldRect();
}

// The comparisons are strict, so rectangles that merely touch do not overlap. A button spanning x
// 0 to 100 and another starting at x 100 give 100 < 100, which is false, and they count as clear
// of each other.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The default 1080 x 1920 screen, the screen's reference size.
using TestAdsScreenWorld = testing_support::World;

// Checks the three things a script relies on: the path root/name finds the button, the button lies
// wholly within 1080 x 1920, and no other button covers it. A button added to the screen is
// covered only once its name is in kButtons.
TEST_F(TestAdsScreenWorld, EveryOperationIsANamedButtonOnScreenClearOfTheOthers) {
    TestAds* testAds = TestAdsScreen::Open();
    ASSERT_NE(testAds, nullptr);
    Step(2);
    std::vector<engine::Rect> placed;
    for (const std::string& name : kButtons) {
        SCOPED_TRACE(name);
        // The assertion has to stop the test here: the next line dereferences what Child returns,
        // which would be null for a missing button.
        ASSERT_TRUE(host().Locate(std::string(TestAdsScreen::kObjectName) + "/" + name).has_value());
        const engine::Rect rect = RectOf(Child(name));
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.x + rect.width, 1080);
        EXPECT_LE(rect.y + rect.height, 1920);
        // Comparing with the buttons placed so far checks each pair once; the 39 names give 39 *
        // 38 / 2 = 741 pairs.
        for (const engine::Rect& other : placed)
            EXPECT_FALSE(Overlap(rect, other));
        placed.push_back(rect);
    }
    // The native views are compared with the buttons but not with one another. They may share the
    // same place, because opening one closes the others.
    for (engine::GameObject* view :
         {testAds->nativeUI.get(), testAds->nativeRawImage.get(), testAds->native3D.get()}) {
        ASSERT_NE(view, nullptr);
        for (const engine::Rect& button : placed)
            EXPECT_FALSE(Overlap(RectOf(view), button)) << view->name();
    }
    EXPECT_EQ(testAds->nativeUI->name(), "NativeAdView_UI");
    EXPECT_EQ(testAds->nativeRawImage->name(), "NativeAdView_RawImage");
    EXPECT_EQ(testAds->native3D->name(), "NativeAdView_3D");
    // The container's parent is the object that gets shown and hidden, so the nesting matters as
    // much as the container itself.
    ASSERT_TRUE(testAds->mrecContainer);
    EXPECT_EQ(testAds->mrecContainer->parent()->gameObject().name(), "MRecArea");
}

TEST_F(TestAdsScreenWorld, TheScreenIsDrawnWithItsButtonsAndTheOpenNativeViewAndMRecArea) {
    TestAds* testAds = TestAdsScreen::Open();
    // One native view is opened through its operation, while the MREC area is activated directly,
    // so the picture shows the area without an ad being asked for.
    testAds->ShowNative_UI();
    testAds->mrecContainer->parent()->gameObject().SetActive(true);
    Step(2);
    engine::OffscreenCanvas picture;
    ASSERT_TRUE(picture.ok());
    picture.Render();
    const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.SavePng((folder / "test_ads_screen.png").string()));

    // Just inside a button's left edge its own colour shows, not the backdrop.
    const auto inside = [&picture](engine::GameObject* object) {
        // Samples 6 pixels in from the left edge at half height: a rectangle at x 40, y 100 with
        // height 80 is read at (46, 140). Canvas units serve as pixels here because the screen has
        // the reference size.
        const engine::Rect rect = RectOf(object);
        return picture.PixelAt(static_cast<int>(rect.x) + 6, static_cast<int>(rect.y + rect.height / 2));
    };
    const auto near = [](engine::Color32 pixel, engine::Color color) {
        // Allows 3 steps of 255 per channel for rounding and blending. A channel of 0.6 becomes
        // 153, so 150 to 156 passes. Alpha is not compared.
        return std::abs(pixel.r - std::lround(color.r * 255)) <= 3 &&
               std::abs(pixel.g - std::lround(color.g * 255)) <= 3 &&
               std::abs(pixel.b - std::lround(color.b * 255)) <= 3;
    };
    EXPECT_TRUE(near(inside(Child("StartLevel")), {0.3f, 0.55f, 0.35f, 1}));
    EXPECT_TRUE(near(inside(Child("ShowInterstitial")), {0.55f, 0.35f, 0.6f, 1}));
    EXPECT_TRUE(near(inside(Child("NativeAdView_UI")), {0.9f, 0.85f, 0.6f, 1})) << "the open native view";
    EXPECT_FALSE(near(inside(Child("NativeAdView_3D")), {0.9f, 0.85f, 0.6f, 1})) << "the hidden one";
}

TEST_F(TestAdsScreenWorld, TapsReachTheOperationsAndCloseAndToggleOpenAndCloseTheScreen) {
    TestAds* testAds = TestAdsScreen::Open();
    EXPECT_EQ(TestAdsScreen::Open(), testAds) << "one screen at a time";
    Step(2);
    const std::string root = TestAdsScreen::kObjectName;
    // value() throws when the button cannot be located, so a missing button fails the test here
    // rather than tapping nowhere.
    host().Tap(host().Locate(root + "/ShowNative_3D").value());
    Step();
    EXPECT_TRUE(testAds->native3D->activeSelf());
    host().Tap(host().Locate(root + "/ShowNative_RawImage").value());
    Step();
    EXPECT_FALSE(testAds->native3D->activeSelf());
    EXPECT_TRUE(testAds->nativeRawImage->activeSelf());

    host().Tap(host().Locate(root + "/Close").value());
    Step();
    EXPECT_EQ(TestAdsScreen::Current(), nullptr);
    EXPECT_FALSE(host().Locate(root + "/StartLevel").has_value());

    // Toggle returns whether the screen is open after the call: true here, where it opens it, and
    // false below, where it closes it.
    EXPECT_TRUE(TestAdsScreen::Toggle());
    Step();
    EXPECT_NE(TestAdsScreen::Current(), nullptr);
    // An MREC asked for from the screen goes with it; without one, closing destroys nothing.
    vyn::VynConfig::SetLogEnable(true);
    EXPECT_FALSE(TestAdsScreen::Toggle());
    EXPECT_EQ(log_.Count("[Ads] DestroyMRec triggered."), 0);
    Step();
    TestAdsScreen::Open();
    Step();
    host().Tap(host().Locate(root + "/ShowMRec").value());
    Step();
    host().Tap(host().Locate(root + "/Close").value());
    Step();
    // The count covers the whole test so far. It was still 0 after the earlier closing, so this
    // one line belongs to closing the screen with an MREC requested.
    EXPECT_EQ(log_.Count("[Ads] DestroyMRec triggered."), 1);

    EXPECT_TRUE(TestAdsScreen::Toggle());
    Step();
    EXPECT_FALSE(TestAdsScreen::Toggle());
    // Current() must already be null before the next step, even if the objects are still waiting
    // to be removed. The search after the step then proves that no screen component is left
    // behind.
    EXPECT_EQ(TestAdsScreen::Current(), nullptr) << "closed within the frame";
    Step();
    EXPECT_TRUE(engine::FindObjectsOfType<TestAdsScreen>().empty());
}

}  // namespace
