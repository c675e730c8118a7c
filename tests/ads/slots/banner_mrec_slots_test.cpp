// The banner and MREC slots of both networks: heights by density, showing and hiding, the
// collapsible request extras, positions, and reports of other MAX units.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "SlotTest.h"
#include "ads/slots/BannerAdmob.h"
#include "ads/slots/BannerMax.h"
#include "ads/slots/InterstitialMax.h"
#include "ads/slots/MRecAdmob.h"
#include "ads/slots/MRecMax.h"
#include "ads/slots/RewardedVideoMax.h"

namespace {

using namespace vyn::api::ads;
using fake_ads::FakeMaxSdk;
namespace gma = platform::gma;
namespace max = platform::max;

// Adds a height journal and a load helper to the slot fixture; the MREC tests use it too. Each
// test gets a new fixture, so the fake SDKs and the journals start empty.
class Banners : public slot_test::SlotTest {
protected:
    // Every report is appended, repeats included, so comparing the list checks how often the
    // height was reported as well as its values. The callback captures the fixture, so the banner
    // must not outlive it.
    std::function<void(float)> RecordHeights() {
        return [this](float height) { heights.push_back(height); };
    }
    // Show asks for a load; it runs after its 1 s delay and the view answers.
    std::shared_ptr<fake_ads::FakeAdView> ShowAndLoad(BannerAdmob& banner) {
        banner.Show("home");
        // Passes the 1 s delay with some margin; before that no view exists and back() below would
        // have nothing to return.
        Advance(1.2);
        auto view = mobileAds->views.back();
        // The view's answer is handed over to later frames, hence the Settle before a caller looks
        // at the result.
        view->Loaded();
        Settle();
        return view;
    }
    std::vector<float> heights;
};

// The screen's density is dpi / 160; ratio is what HeightRatio must give for that size and
// density.
struct HeightCase {
    BannerSize size;
    float dpi;
    float ratio;
};

TEST_F(Banners, TheAdmobBannerHeightIsTheViewsDpHeightTimesTheRatioOfItsSizeAtTheScreensDensity) {
    // The two fixed sizes have ratio 1 at the densities tried here. Adaptive and smart banners
    // take the clamped density: 160 dpi is density 1 and gives 2.0, 320 dpi gives 2 × 1.3 = 2.6,
    // and 480 dpi gives 3 × 0.73 = 2.19.
    const std::vector<HeightCase> cases = {
        {BannerSize::Banner_320x50, 160, 1},      {BannerSize::Banner_320x50, 480, 1},
        {BannerSize::Leaderboard_728x90, 320, 1}, {BannerSize::AdaptiveBanner, 160, 2.0f},
        {BannerSize::AdaptiveBanner, 320, 2.6f},  {BannerSize::AdaptiveBanner, 480, 2.19f},
        {BannerSize::SmartBanner, 320, 2.6f},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << static_cast<int>(c.size) << " dpi " << c.dpi);
        SetScreen(1080, 1920, c.dpi);
        // Must be set before the banner loads, as a fake view fixes its height when it is made.
        // The same 120 pixels in each case leave dpi and ratio as the only variables.
        mobileAds->viewHeightPixels = 120;
        BannerAdmob banner("banner-1", c.size, false, false, true, false, nullptr);
        EXPECT_NEAR(banner.HeightRatio(), c.ratio, 1e-5);
        EXPECT_EQ(banner.BannerHeight(), 0);  // no view yet
        ShowAndLoad(banner);
        // For the adaptive banner at 320 dpi: 120 pixels are 120 × 160 / 320 = 60 dp, times 2.6
        // makes 156.
        EXPECT_NEAR(banner.BannerHeight(), 120 * 160 / c.dpi * c.ratio, 1e-3);
    }
}

// Follows one banner through load, hide, second show and destroy. The layout keeps its space while
// the banner is hidden and gives it up only at Destroy, unlike the MAX banner further down, which
// reports 0 on Hide.
TEST_F(Banners, TheAdmobBannerKeepsItsHeightWhenHiddenAndReportsZeroOnlyWithoutAView) {
    SetScreen(1080, 1920, 320);
    mobileAds->viewHeightPixels = 100;
    BannerAdmob banner("banner-1", BannerSize::Banner_320x50, false, false, true, false, RecordHeights());
    Watch(banner);
    const auto view = ShowAndLoad(banner);
    EXPECT_TRUE(banner.IsShowing());
    // 100 pixels at 320 dpi are 50 dp, and a 320x50 banner has ratio 1. The load makes exactly one
    // report.
    EXPECT_EQ(heights, std::vector<float>{50});
    EXPECT_EQ(Seen("loaded"), 1);

    banner.Hide();
    Settle();
    EXPECT_EQ(view->hides, 1);
    EXPECT_FALSE(banner.IsShowing());
    EXPECT_EQ(banner.BannerHeight(), 50);
    // Hiding reports again although the value is the same, so a receiver must cope with repeated
    // heights.
    EXPECT_EQ(heights, (std::vector<float>{50, 50}));

    banner.Show("home");  // the view exists: shown again, no new load
    Settle();
    // The counter covers the first showing too, so just one of the two reached the view's Show.
    EXPECT_EQ(view->shows, 1);
    EXPECT_EQ(mobileAds->views.size(), 1u);

    banner.Destroy();
    Settle();
    EXPECT_TRUE(view->destroyed);
    EXPECT_EQ(banner.BannerHeight(), 0);
    EXPECT_EQ(banner.BannerHeightEstimate(), 50);  // kept for the slot's life
    // One report each for load, hide, second show and destroy.
    EXPECT_EQ(heights, (std::vector<float>{50, 50, 50, 0}));
    EXPECT_EQ(banner.BannerHeightEstimateDp(), 50);
}

// The expected extras leave out the request identifier because its value is random; hasRequestId
// says only whether it must be there.
struct CollapsibleCase {
    bool useCollapsible;
    bool autoRefresh;
    bool onBottom;
    std::map<std::string, std::string> extrasWithoutId;
    bool hasRequestId;
};

// A plain banner sends no extras. A collapsible one names the edge it sits on, and adds the
// request identifier only when auto refresh is off.
TEST_F(Banners, TheCollapsibleExtrasDependOnTheBannersSettings) {
    const std::vector<CollapsibleCase> cases = {
        {false, false, true, {}, false},
        {true, true, true, {{"collapsible", "bottom"}}, false},
        {true, false, true, {{"collapsible", "bottom"}}, true},
        {true, false, false, {{"collapsible", "top"}}, true},
    };
    for (const CollapsibleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "collapsible " << c.useCollapsible << " autoRefresh "
                                        << c.autoRefresh << " bottom " << c.onBottom);
        BannerAdmob banner("banner-1", BannerSize::AdaptiveBanner, c.useCollapsible, c.autoRefresh,
                           c.onBottom, false, nullptr);
        const auto view = ShowAndLoad(banner);
        ASSERT_EQ(view->requests.size(), 1u);
        // A copy, so that taking out the identifier leaves the recorded request as it was sent.
        auto extras = view->requests[0].extras;
        // Erasing by key returns 0 or 1, so one call both removes the identifier and tells whether
        // it was present.
        const bool hasId = extras.erase("collapsible_request_id") == 1;
        EXPECT_EQ(extras, c.extrasWithoutId);
        EXPECT_EQ(hasId, c.hasRequestId);
        // An empty position equals neither value, so this also fails if the banner was created by
        // coordinates.
        EXPECT_EQ(view->position, c.onBottom ? gma::AdPosition::Bottom : gma::AdPosition::Top);
    }
}

// The identifier belongs to the banner and not to its view: it survives Destroy, and changes only
// when Show is called with true as its second argument.
TEST_F(Banners, ACollapsibleBannerKeepsItsRequestIdentifierUntilANewOneIsAskedFor) {
    BannerAdmob banner("banner-1", BannerSize::AdaptiveBanner, true, false, true, true, nullptr);
    // Reads the first request of the newest view. The at() calls throw when the view has no
    // request or the extra is missing, which fails the test at that point.
    const auto requestId = [&] {
        return mobileAds->views.back()->requests.at(0).extras.at("collapsible_request_id");
    };
    ShowAndLoad(banner);
    const std::string first = requestId();
    // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    // Even the very first load logs newUUID=false, since the flag tells whether a new one was
    // asked for, not whether one was made.
    EXPECT_TRUE(log_.Contains(
        fmt::format("[Ads.Admob.Banner] Load collapsible with UUID={0}, newUUID=false", first)));

    // Without this the next Show would reuse the existing view and send no request to compare.
    banner.Destroy();
    banner.Show("home", false);
    // The request is recorded as soon as the view is told to load, so there is no need to answer
    // it here.
    Advance(1.2);
    // Makes sure that requestId below reads a new view and not the first one again, where the
    // comparison would hold trivially.
    ASSERT_EQ(mobileAds->views.size(), 2u);
    EXPECT_EQ(requestId(), first);

    banner.Destroy();
    banner.Show("home", true);
    Advance(1.2);
    ASSERT_EQ(mobileAds->views.size(), 3u);
    EXPECT_NE(requestId(), first);
}

// Covers the gap between Show and the delayed load for both networks: Destroy in that second must
// cancel the load and end the requesting state, and a later Show must start afresh.
TEST_F(Banners, ABannerDestroyedWhileItsLoadWaitsDoesNotLoadAndCanBeShownAgain) {
    BannerAdmob admob("banner-1", BannerSize::Banner_320x50, false, false, true, false, nullptr);
    // From here to the end of the test, max names this banner and hides the namespace alias.
    BannerMax max("banner-2", false, true, false, nullptr);
    admob.Show("home");
    max.Show("home");
    admob.Destroy();
    max.Destroy();
    // Well past the 1 s delay, so a load that had not been cancelled would have run by now.
    Advance(1.5);
    EXPECT_TRUE(mobileAds->views.empty());
    EXPECT_EQ(maxSdk->Count("CreateBanner banner-2 BottomCenter"), 0);
    EXPECT_FALSE(admob.IsRequesting());
    EXPECT_FALSE(max.IsRequesting());

    admob.Show("home");
    max.Show("home");
    Advance(1.5);
    // Exactly one each: the second Show loads, and the cancelled first one does not come back with
    // it.
    EXPECT_EQ(mobileAds->views.size(), 1u);
    EXPECT_EQ(maxSdk->Count("CreateBanner banner-2 BottomCenter"), 1);
}

// Here the reported height follows visibility, while the estimate stays. A 50 dp banner at density
// 2 is 50 × 2.6 = 130 pixels by the clamped density.
TEST_F(Banners, TheMaxBannerReportsZeroWhenHiddenAndItsPixelHeightWhenShown) {
    maxSdk->density = 2;  // clamped: 2 × 1.3
    BannerMax banner("banner-1", false, true, true, RecordHeights());
    banner.Show("home");
    Advance(1.2);
    EXPECT_EQ(maxSdk->Count("CreateBanner banner-1 BottomCenter"), 1);
    // Only the fixed-height banner sends this parameter; the adaptive test below checks that it is
    // absent there.
    EXPECT_EQ(maxSdk->Count("SetBannerExtraParameter banner-1 adaptive_banner=false"), 1);
    EXPECT_TRUE(log_.Contains("[Ads.Max.Banner] CalculateBanner adaptive=false, heightPx=130, heightDp=50"));
    // The unit is passed on its own and again inside the info, as the event's receivers get both.
    maxSdk->callbacks.Banner.OnAdLoadedEvent.Raise("banner-1", FakeMaxSdk::Info("banner-1"));
    Settle();
    EXPECT_EQ(maxSdk->Count("ShowBanner banner-1"), 1);  // shows itself once loaded
    EXPECT_EQ(banner.BannerHeight(), 130);

    banner.Hide();
    // Read without a Settle in between: the height changes inside Hide itself, and likewise inside
    // Show below.
    EXPECT_EQ(banner.BannerHeight(), 0);
    EXPECT_EQ(banner.BannerHeightEstimate(), 130);
    banner.Show("home");
    EXPECT_EQ(banner.BannerHeight(), 130);
    Settle();
    EXPECT_EQ(maxSdk->Count("HideBanner banner-1"), 1);
    // One from the load and one from the second Show, which makes no new banner.
    EXPECT_EQ(maxSdk->Count("ShowBanner banner-1"), 2);
    EXPECT_EQ(heights, (std::vector<float>{130, 0, 130}));
}

// Both conversions cut off the fraction: 151.7 pixels become 151, and 151 / 2.5 = 60.4 becomes 60
// dp. The dp value uses the plain density, not the clamped one.
TEST_F(Banners, TheAdaptiveMaxBannerTakesTheSdksAdaptiveHeight) {
    // Both SDK values are set before the banner exists, so the result doesn't depend on when it
    // reads them.
    maxSdk->density = 2.5f;
    maxSdk->adaptiveBannerHeight = 151.7f;
    BannerMax banner("banner-1", true, false, false, nullptr);
    banner.Show("home");
    Advance(1.2);
    EXPECT_EQ(maxSdk->Count("CreateBanner banner-1 TopCenter"), 1);
    EXPECT_EQ(maxSdk->Count("SetBannerExtraParameter banner-1 adaptive_banner=false"), 0);
    EXPECT_EQ(banner.BannerHeightEstimate(), 151);
    EXPECT_EQ(banner.BannerHeightEstimateDp(), 60);
}

// A padding of zero or less counts as none and leaves the edge given by onBottom to decide the
// position.
struct MRecPlace {
    float yPaddingDp;
    bool onBottom;
    std::string fixedCall;  // empty: a custom position
};

TEST_F(Banners, TheMaxMrecUsesItsFixedPositionUnlessGivenAPositivePadding) {
    const std::vector<MRecPlace> cases = {
        {0, true, "CreateMRec mrec-1 BottomCenter"},
        {0, false, "CreateMRec mrec-1 TopCenter"},
        {-5, true, "CreateMRec mrec-1 BottomCenter"},
        {50, true, ""},
    };
    for (const MRecPlace& c : cases) {
        SCOPED_TRACE(testing::Message() << "padding " << c.yPaddingDp << " bottom " << c.onBottom);
        // The fake lives through all cases, so old lines must go before the exact count below.
        maxSdk->calls.clear();
        MRecMax mrec("mrec-1", c.yPaddingDp, c.onBottom, true);
        EXPECT_EQ(mrec.UseCustomPosition(), c.fixedCall.empty());
        mrec.Show("home");
        Advance(1.2);
        // Creation is the single call: no extra parameter is sent, and nothing is shown before a
        // loaded event.
        ASSERT_EQ(maxSdk->calls.size(), 1u);
        if (!c.fixedCall.empty()) {
            EXPECT_EQ(maxSdk->calls[0], c.fixedCall);
            continue;
        }
        // Only the start is compared, because the line ends in printed floats; the coordinates are
        // checked with a tolerance on CustomPosition.
        EXPECT_TRUE(maxSdk->calls[0].starts_with("CreateMRec mrec-1 ")) << maxSdk->calls[0];
        // Centred, 50 dp above the bottom edge, in dp of the clamped density.
        const float clamped = 2.625f * (1.3f + (0.73f - 1.3f) * 0.625f);
        // Density 2.625 lies between 2 and 3, where the factor falls from 1.3 to 0.73: 1.3 - 0.57
        // × 0.625 = 0.94375, so the clamped density is about 2.4773. The size is cut to whole
        // pixels: 300 × 2.4773 gives 743, and 250 × 2.4773 gives 619.
        const float widthPx = static_cast<float>(static_cast<int>(300 * clamped));
        const float heightPx = static_cast<float>(static_cast<int>(250 * clamped));
        // 540 is half the screen's width in pixels: (540 - 371.5) / 2.4773 is about 68.02.
        EXPECT_NEAR(mrec.CustomPosition().x, (540 - widthPx / 2) / clamped, 1e-3);
        // The padding is taken off after the division since it is already in dp: 1301 / 2.4773 -
        // 50 is about 475.16.
        EXPECT_NEAR(mrec.CustomPosition().y, (1920 - heightPx) / clamped - 50, 1e-3);
    }
}

// Show is remembered while the load is under way, so the loaded event alone brings the MREC on
// screen, with no second Show.
TEST_F(Banners, AMaxMrecShownBeforeItLoadedShowsWhenItLoads) {
    MRecMax mrec("mrec-1", true, false);
    Watch(mrec);
    // The size is zero until the ad has loaded and then equals the estimate, as checked further
    // down.
    EXPECT_EQ(mrec.Size(), (engine::Vector2{}));
    mrec.Show("home");
    Advance(1.2);
    maxSdk->callbacks.MRec.OnAdLoadedEvent.Raise("mrec-1", FakeMaxSdk::Info("mrec-1"));
    Settle();
    EXPECT_EQ(maxSdk->Count("ShowMRec mrec-1"), 1);
    EXPECT_EQ(Seen("displayed"), 1);
    EXPECT_TRUE(mrec.IsShowing());
    EXPECT_EQ(mrec.Size(), mrec.SizeEstimate());

    // Its collapse is its close: the next load is the adapter's choice.
    maxSdk->callbacks.MRec.OnAdCollapsedEvent.Raise("mrec-1", FakeMaxSdk::Info("mrec-1"));
    Settle();
    EXPECT_FALSE(mrec.IsLoaded());
    // The journal line holds closeAd as true and the placement given to Show, so the placement is
    // kept until the close.
    EXPECT_EQ(Seen("newRequest true home"), 1);
}

// x and y are the expected top left corner in dp; yPadding is in pixels, as the halved values in
// the cases show.
struct MrecAdmobPlace {
    bool onBottom;
    float yPadding;
    int x, y;
};

// At 320 dpi the 1080 x 1920 screen is 540 x 960 dp. Half the width minus half the MREC's 300
// gives x = 120. At the bottom, y is 960 - 250 = 710, and a padding of 100 pixels lifts it by 50
// dp to 660.
TEST_F(Banners, TheAdmobMrecIsCentredAndPaddedFromItsEdgeInDp) {
    SetScreen(1080, 1920, 320);  // 2 pixels per dp
    const std::vector<MrecAdmobPlace> cases = {
        {true, 0, 120, 710},    // |540 / 2 - 150|, |1920 / 2 - 250|
        {true, 100, 120, 660},  // |1820 / 2 - 250|
        {false, 100, 120, 50},  // |100 / 2|
    };
    for (const MrecAdmobPlace& c : cases) {
        SCOPED_TRACE(testing::Message() << "bottom " << c.onBottom << " padding " << c.yPadding);
        MRecAdmob mrec("mrec-1", c.onBottom, false);
        mrec.SetAutoRequest(true);
        mrec.Show("home", c.yPadding);
        Advance(1.2);
        // Each case makes its own MREC, so the newest view is the one under test.
        const auto view = mobileAds->views.back();
        EXPECT_EQ(view->size, gma::AdSize::kMediumRectangle);
        EXPECT_EQ(view->x, c.x);
        EXPECT_EQ(view->y, c.y);
        view->Loaded();
        Settle();
        EXPECT_TRUE(mrec.IsShowing());
        // 300 x 250 at 2 pixels per dp: the plain density applies here, not the clamped one that
        // the MAX MREC uses.
        EXPECT_EQ(mrec.Size(), (engine::Vector2{600, 500}));
    }
}

// A MAX event raised for another unit of the slot's format.
struct OtherUnitCase {
    std::string name;
    std::function<void(max::MaxSdkCallbacks&)> raise;
};

// MAX raises one event per format for all units, so every slot has to compare the unit name
// itself. Each case raises one foreign event on slots in a busy state, where taking it for their
// own would show.
TEST_F(Banners, AMaxEventForAnotherUnitOfTheSameFormatChangesNothing) {
    // The lambdas hold this by reference, so it has to be declared before the cases and outlive
    // them.
    const auto other = FakeMaxSdk::Info("other");
    const std::vector<OtherUnitCase> cases = {
        {"inter loaded", [&](auto& c) { c.Interstitial.OnAdLoadedEvent.Raise("other", other); }},
        {"inter load failed",
         [&](auto& c) { c.Interstitial.OnAdLoadFailedEvent.Raise("other", FakeMaxSdk::Error()); }},
        {"inter displayed", [&](auto& c) { c.Interstitial.OnAdDisplayedEvent.Raise("other", other); }},
        {"inter display failed",
         [&](auto& c) { c.Interstitial.OnAdDisplayFailedEvent.Raise("other", FakeMaxSdk::Error(), other); }},
        {"inter paid", [&](auto& c) { c.Interstitial.OnAdRevenuePaidEvent.Raise("other", other); }},
        {"reward loaded", [&](auto& c) { c.Rewarded.OnAdLoadedEvent.Raise("other", other); }},
        {"reward hidden", [&](auto& c) { c.Rewarded.OnAdHiddenEvent.Raise("other", other); }},
        {"banner load failed",
         [&](auto& c) { c.Banner.OnAdLoadFailedEvent.Raise("other", FakeMaxSdk::Error()); }},
        {"banner paid", [&](auto& c) { c.Banner.OnAdRevenuePaidEvent.Raise("other", other); }},
        {"mrec load failed",
         [&](auto& c) { c.MRec.OnAdLoadFailedEvent.Raise("other", FakeMaxSdk::Error()); }},
        {"mrec collapsed", [&](auto& c) { c.MRec.OnAdCollapsedEvent.Raise("other", other); }},
    };
    for (const OtherUnitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New slots for every case, so that nothing a previous event did can carry over.
        InterstitialMax inter("inter-1", false);
        RewardedVideoMax reward("rw-1", false);
        BannerMax banner("banner-1", false, true, false, nullptr);
        MRecMax mrec("mrec-1", true, false);
        // The list type is written out because pointers to four different classes give no common
        // type to deduce.
        for (AdSlot* slot : std::initializer_list<AdSlot*>{&inter, &reward, &banner, &mrec}) {
            Watch(*slot);
            slot->Request();
        }
        int closes = 0, paid = 0;
        // A second loop, as onAdPaid is reached here through MaxSlotBase and Watch does not record
        // it.
        for (MaxSlotBase* slot : std::initializer_list<MaxSlotBase*>{&inter, &reward, &banner, &mrec})
            slot->onAdPaid = [&](const max::AdInfo&, AdSlotFormat, const std::string&) { ++paid; };
        Advance(1.2);
        // Each slot loaded and its full-screen ads on screen.
        maxSdk->ready = {"inter-1", "rw-1"};
        // The interstitial, the rewarded ad and the MREC are answered, but not the banner: a
        // foreign banner failure would only show on a slot that is still loading.
        maxSdk->callbacks.Interstitial.OnAdLoadedEvent.Raise("inter-1", FakeMaxSdk::Info("inter-1"));
        maxSdk->callbacks.Rewarded.OnAdLoadedEvent.Raise("rw-1", FakeMaxSdk::Info("rw-1"));
        maxSdk->callbacks.MRec.OnAdLoadedEvent.Raise("mrec-1", FakeMaxSdk::Info("mrec-1"));
        Settle();
        banner.Request();
        Advance(1.2);  // the banner still loading
        // The close callbacks count into closes, so a foreign hidden or display failed event taken
        // as the slot's own would be noticed.
        inter.Show("p", [&] { ++closes; });
        reward.Show("p", nullptr, [&] { ++closes; });
        // Drops the lines that the setup itself produced, so that only the foreign event could add
        // one.
        journal.clear();

        c.raise(maxSdk->callbacks);
        Settle();
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty journal.
        EXPECT_TRUE(journal.empty()) << journal.front();
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(paid, 0);
        // A foreign load failure taken as the slot's own would schedule a retry and raise one of
        // these counters.
        EXPECT_EQ(inter.RetryCount() + reward.RetryCount() + banner.RetryCount() + mrec.RetryCount(), 0);
        EXPECT_TRUE(banner.IsRequesting());
        EXPECT_TRUE(mrec.IsLoaded());

        // The slot's own unit still gets through.
        maxSdk->callbacks.Interstitial.OnAdHiddenEvent.Raise("inter-1", FakeMaxSdk::Info("inter-1"));
        Settle();
        // Exactly 1: the interstitial closed, and the rewarded ad is still open.
        EXPECT_EQ(closes, 1);
    }
}

}  // namespace
