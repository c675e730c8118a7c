/*
 * Checks by colour that simulated test ads are drawn over the running game, and where. The fixture
 * loads the play scene with a tray, then installs a simulated SDK whose time moves through
 * sdk_->Advance, apart from the game's frames. Each test samples points before the ad is up, lets
 * the SDK load it, steps the game so that the overlay can follow, and samples the same points
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "World.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/GameEvents.h"
#include "game/ItemIconCtrl.h"
#include "game/TonkleGame.h"
#include "platform/ads/gma/MobileAds.h"
#include "platform/ads/gma/sim/MobileAdsSim.h"
#include "platform/sim/overlay/SimOverlay.h"

namespace {

using namespace std::chrono_literals;
using platform::sim::SimOverlay;

// Compares the three colour channels and leaves alpha out. Each may differ by 2 of 255: an
// expected 0.5 becomes 127.5, rounds to 128 and accepts bytes from 126 to 130.
bool Near(engine::Color32 seen, engine::Color expected) {
    const auto near = [](std::uint8_t byte, float value) {
        return std::abs(byte - std::lround(value * 255)) <= 2;
    };
    return near(seen.r, expected.r) && near(seen.g, expected.g) && near(seen.b, expected.b);
}

// The play screen with a mode's tray, and the simulated Mobile Ads SDK drawing its test ads
// through the simulators' overlay over it, drawn off-screen.
class OverlayOverPlay : public testing_support::World {
protected:
    OverlayOverPlay() : World(true) {
        vyn::VynConfig::SetLogEnable(true);
        vyn::tonkle::RegisterGame();
        SimOverlay::Add();
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        Step(3);
        vyn::EventDispatcher::Instance()->Dispatch(vyn::tonkle::GameEvents::OnGameStart{.modeIdx = 0});
        for (int i = 0; i < 120 && engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty(); ++i)
            Step();
        Advance(1);
        platform::sim::MobileAdsSimSettings settings;
        // With manual set, the tests decide when loading and showing go on, by calling Advance on
        // the SDK.
        settings.ads.manual = true;
        settings.ads.seed = 1;
        sdk_ = platform::sim::MobileAdsSim::Install(settings);
        sdk_->Initialize(nullptr);
        // Gives the initialisation time to finish before a test asks for an ad.
        sdk_->Advance(1s);
    }
    // The installed SDK is global, so it is taken out again here and the next test does not meet
    // this one's.
    ~OverlayOverPlay() override {
        sdk_.reset();
        platform::gma::MobileAds::Install(nullptr);
    }
    void Save(const std::string& name) {
        picture_.Render();
        const std::filesystem::path folder = std::filesystem::path(TONKLE_TEST_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(picture_.SavePng((folder / name).string()));
    }

    engine::OffscreenCanvas picture_;
    std::shared_ptr<platform::sim::MobileAdsSim> sdk_;
};

TEST_F(OverlayOverPlay, AnInterstitialTestAdCoversThePlayScreen) {
    ASSERT_TRUE(picture_.ok());
    ASSERT_FALSE(engine::FindObjectsOfType<vyn::tonkle::ItemIconCtrl>().empty()) << "the tray is up";
    // A first picture without the ad: the card's colour must be absent at these points, or finding
    // it later would prove nothing.
    picture_.Render();
    const int points[][2] = {{20, 20}, {540, 500}, {1060, 1000}, {300, 1700}};
    for (const auto& p : points)
        EXPECT_FALSE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kCardColor))
            << "the game at " << p[0] << "," << p[1];

    std::shared_ptr<platform::gma::InterstitialAd> ad;
    // The callback writes into the local variable ad, which stays alive through the Advance below
    // that delivers the result.
    sdk_->LoadInterstitialAd("ca-app-pub-3940256099942544/1033173712", {},
                             [&ad](auto loaded, auto) { ad = std::move(loaded); });
    sdk_->Advance(2s);
    ASSERT_TRUE(ad && ad->CanShowAd());
    ad->Show();
    // The SDK moves first and the game frame follows, so the overlay knows of the shown ad before
    // the picture is drawn.
    sdk_->Advance();
    Step();
    Save("play_test_ad.png");
    for (const auto& p : points)
        EXPECT_TRUE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kCardColor))
            << "the card at " << p[0] << "," << p[1];
    EXPECT_TRUE(host().Locate("TestAd/Close").has_value()) << "a script can tap @TestAd/Close";
    ad->Destroy();
}

TEST_F(OverlayOverPlay, ABottomBannerCoversOnlyItsStripOfThePlayScreen) {
    ASSERT_TRUE(picture_.ok());
    const std::shared_ptr<platform::gma::AdView> view =
        sdk_->CreateAdView("ca-app-pub-3940256099942544/6300978111", platform::gma::AdSize::kBanner,
                           platform::gma::AdPosition::Bottom);
    const int height = static_cast<int>(view->GetHeightInPixels());
    // A height above 20 keeps the three sample points apart and inside the strip.
    ASSERT_GT(height, 20);
    // y counts from the bottom edge. For a height of 150 the points lie at 3, 75 and 146, so they
    // cover both edges and the middle of the strip.
    const int strip[][2] = {{10, 3}, {10, height / 2}, {540, height - 4}};
    picture_.Render();
    for (const auto& p : strip)
        EXPECT_FALSE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kBannerColor))
            << "the game at " << p[0] << "," << p[1];
    // Remembered before the banner loads, 30 pixels above its upper edge.
    const engine::Color32 above = picture_.PixelAt(10, height + 30);

    view->LoadAd({});
    sdk_->Advance(2s);
    Step();
    Save("play_banner.png");
    for (const auto& p : strip)
        EXPECT_TRUE(Near(picture_.PixelAt(p[0], p[1]), SimOverlay::kBannerColor))
            << "the strip at " << p[0] << "," << p[1];
    // Compared exactly, without the tolerance of Near, because this pixel must not change at all.
    EXPECT_EQ(picture_.PixelAt(10, height + 30), above) << "the game shows above the strip";
    view->Destroy();
}

}  // namespace
