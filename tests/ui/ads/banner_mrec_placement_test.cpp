// The banner spacer and the MREC placement on a real ad manager with the simulated Mobile Ads
// SDK: the spacer's height follows the banner in canvas units, and an MREC element holds the
// MREC from its enable to its disable or its frame's hiding.
#include <gtest/gtest.h>

#include <string>

#include "AdScreenWorld.h"
#include "ads/admob/AdmobMediation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "platform/sim/SimScreen.h"
#include "ui/Frame.h"
#include "ui/SafeArea.h"
#include "ui/ads/BannerAdListener.h"
#include "ui/ads/MRecAdsPlacement.h"

namespace {

using namespace ad_screen_test;
using namespace mediation_test;
using vyn::BannerAdListener;
using vyn::api::ads::MRecAdsPlacement;

// ---- BannerAdListener

class Spacer : public AdScreenWorld {
protected:
    // A spacer 1000 wide and 40 high with `bonus`, started on the next frame.
    BannerAdListener* Make(float bonus) {
        engine::GameObject* object = Element("BannerSpace");
        auto& rect = static_cast<engine::RectTransform&>(object->transform());
        rect.SetSizeDelta({1000, 40});
        auto* spacer = object->AddComponent<BannerAdListener>();
        spacer->bonusDelta = bonus;
        object->SetActive(true);
        Step();
        return spacer;
    }
    static engine::Vector2 Size(BannerAdListener* spacer) {
        const engine::Rect rect = spacer->myRect->rect();
        return {rect.width, rect.height};
    }
};

TEST_F(Spacer, ItIsAsTallAsTheBannerInCanvasUnitsPlusItsBonusAndZeroWithoutABanner) {
    // A canvas that follows the width, made for a taller screen than this 1080 x 1920 one:
    // a banner pixel is 1920 / 2400 = 0.8 canvas units.
    engine::GameObject* root = Element("SafeCanvas");
    root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 2400});
    Element("SafeArea", &root->transform())->SetActive(true);
    root->transform().GetChild(0)->gameObject().AddComponent<vyn::SafeArea>()->adjustOnBannerChanged = false;
    root->SetActive(true);
    ASSERT_FLOAT_EQ(vyn::SafeArea::canvasRatio(), 0.8f);

    nlohmann::json admob = AdmobAsset();
    UseAdmobBanner(admob);
    AdsManager& ads = StartAds(admob);
    BannerAdListener* spacer = Make(12);
    EXPECT_FLOAT_EQ(Size(spacer).x, 1000) << "the width is left as it is";
    EXPECT_FLOAT_EQ(Size(spacer).y, 0) << "no banner yet: no height and no bonus";

    ads.ShowBanner("home");
    Pump(2);
    const float banner = ads.GetBannerHeight();
    ASSERT_GT(banner, 0) << "the banner is on screen";
    EXPECT_FLOAT_EQ(Size(spacer).y, 0.8f * banner + 12);
    EXPECT_FLOAT_EQ(Size(spacer).x, 1000);
    EXPECT_EQ(log_.Count(fmt::format("OnBannerHeightChanged mediation=admob height={0}", banner)), 1);

    // A spacer made while the banner is up takes its height at start.
    EXPECT_FLOAT_EQ(Size(Make(0)).y, 0.8f * banner);

    ads.onBannerHeightChanged.Raise(Mediation::appLovin, 0);
    EXPECT_FLOAT_EQ(Size(spacer).y, 0) << "a zero height drops the bonus too";
    EXPECT_EQ(log_.Count("OnBannerHeightChanged mediation=appLovin height=0"), 2) << "both spacers";
}

TEST_F(Spacer, ADestroyedSpacerNoLongerFollowsTheBanner) {
    AdsManager& ads = StartAds(AdmobAsset());
    BannerAdListener* spacer = Make(0);
    engine::Ref<engine::GameObject> object(&spacer->gameObject());
    engine::Destroy(object.get());
    Step();
    ASSERT_FALSE(object);
    ads.onBannerHeightChanged.Raise(Mediation::admob, 150);  // would reach freed memory if still listening
    EXPECT_EQ(log_.Count("OnBannerHeightChanged mediation=admob height=150"), 0);
}

// ---- MRecAdsPlacement

class MRecPlace : public AdScreenWorld {
protected:
    MRecPlace() {
        platform::sim::MobileAdsSimSettings gma = gma_->settings();
        gma.ads.overlay = true;  // the MREC's box on the simulated screen tells whether it is shown
        gma_->SetSettings(gma);
    }
    ~MRecPlace() override { gma_.reset(); }

    AdsManager& Start() {
        nlohmann::json admob = AdmobAsset();
        UseAdmobMRec(admob);
        return StartAds(admob);
    }
    // A frame holding a grid whose cell holds the MREC element; inactive until the test shows
    // the frame.
    MRecAdsPlacement* Make(bool hideOnEnable) {
        engine::GameObject* frameObject = Element("ShopFrame");
        frame = frameObject->AddComponent<vyn::Frame>();
        engine::GameObject* gridObject = Element("Grid", &frameObject->transform());
        grid = gridObject->AddComponent<engine::GridLayoutGroup>();
        gridObject->SetActive(true);
        engine::GameObject* cell = Element("Cell", &gridObject->transform());
        cell->SetActive(true);
        engine::GameObject* element = Element("MRec", &cell->transform());
        static_cast<engine::RectTransform&>(element->transform()).SetSizeDelta({200, 200});
        auto* placement = element->AddComponent<MRecAdsPlacement>();
        placement->placement = "shop";
        placement->hideOnEnable = hideOnEnable;
        element->SetActive(true);
        return placement;
    }
    static int MRecsOnScreen() {
        int n = 0;
        for (const auto& [id, sheet] : platform::sim::SimScreen::Get().Snapshot())
            n += sheet.name == "TestMRec" ? 1 : 0;
        return n;
    }
    static engine::Vector2 Size(MRecAdsPlacement* placement) {
        const engine::Rect rect = static_cast<engine::RectTransform&>(placement->transform()).rect();
        return {rect.width, rect.height};
    }

    vyn::Frame* frame = nullptr;
    engine::GridLayoutGroup* grid = nullptr;
};

TEST_F(MRecPlace, AnActiveElementShowsTheMRecAndTakesItsSizeOnceDisplayed) {
    for (bool hideOnEnable : {true, false}) {
        SCOPED_TRACE(hideOnEnable ? "collapsed until displayed" : "keeps its size until displayed");
        NextScreenRun();
        gma_->SetSettings([&] {
            platform::sim::MobileAdsSimSettings gma = gma_->settings();
            gma.ads.overlay = true;
            return gma;
        }());
        AdsManager& ads = Start();
        MRecAdsPlacement* placement = Make(hideOnEnable);
        frame->Show(false, nullptr);
        EXPECT_EQ(Size(placement), hideOnEnable ? (engine::Vector2{0, 0}) : (engine::Vector2{200, 200}));
        EXPECT_EQ(log_.Count("MRec on frame=ShopFrame"), 1);
        EXPECT_FALSE(placement->mrecDisplayed);

        Pump(3);
        EXPECT_EQ(MRecsOnScreen(), 1);
        // The AdMob SDK reports an MREC view as opened when the user opens it.
        EXPECT_FALSE(placement->mrecDisplayed);
        ASSERT_TRUE(platform::sim::SimScreen::Get().Press("TestMRec", "Click"));
        Pump();
        EXPECT_TRUE(placement->mrecDisplayed);
        const engine::Vector2 mrec = ads.GetMRecSizeEstimate();
        EXPECT_EQ(mrec, (engine::Vector2{600, 500})) << "300 x 250 dp at 320 dpi";
        EXPECT_EQ(Size(placement), mrec);
        EXPECT_TRUE(grid->enabled()) << "the layout is switched back on after its rebuild";
        EXPECT_EQ(log_.Count("MRecAdsPlacement displayed placement=shop, size=(600, 500)px"), 1);
    }
}

TEST_F(MRecPlace, TheFrameHidingHidesTheMRecAndShowingItAgainAsksForItAgain) {
    AdsManager& ads = Start();
    MRecAdsPlacement* placement = Make(false);
    frame->Show(false, nullptr);
    Pump(3);
    ASSERT_EQ(MRecsOnScreen(), 1);
    ads.onMRecDisplayed.Raise();  // as the manager does when its network reports the MREC displayed
    ASSERT_TRUE(placement->mrecDisplayed);

    frame->Hide(true, nullptr);  // the hide trigger runs at once, the frame goes after its animation
    EXPECT_TRUE(placement->gameObject().activeInHierarchy());
    EXPECT_FALSE(placement->mrecDisplayed);
    Pump();
    EXPECT_EQ(MRecsOnScreen(), 0) << "hidden by the frame's trigger";
    Pump(1);
    ASSERT_FALSE(frame->gameObject().activeSelf());

    frame->Show(false, nullptr);
    Pump(3);
    EXPECT_EQ(MRecsOnScreen(), 1) << "enabling again asks for the MREC again";
    EXPECT_EQ(frame->onHideTrigger.Count(), 1u) << "one hide step, however often it was enabled";
}

TEST_F(MRecPlace, DisablingTheElementHidesTheMRecAndLeavesTheFrame) {
    AdsManager& ads = Start();
    MRecAdsPlacement* placement = Make(false);
    frame->Show(false, nullptr);
    Pump(3);
    ASSERT_EQ(MRecsOnScreen(), 1);
    ads.onMRecDisplayed.Raise();  // as the manager does when its network reports the MREC displayed
    ASSERT_TRUE(placement->mrecDisplayed);

    placement->gameObject().SetActive(false);
    Pump();
    EXPECT_EQ(MRecsOnScreen(), 0);
    EXPECT_EQ(frame->onHideTrigger.Count(), 0u);

    // The element destroyed, the frame still hides safely.
    engine::Destroy(&placement->gameObject());
    Step();
    frame->Hide(false, nullptr);
    EXPECT_FALSE(frame->gameObject().activeSelf());
}

}  // namespace
