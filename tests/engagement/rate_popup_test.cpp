/*
 * Drives the rating popup and the in-app review flow behind it, with the review store simulated on
 * a hand-moved clock. Offer asks the popup to open; a call that opens nothing runs its callback at
 * once, while an opened popup holds it until it closes. The top star leads on to the store, and
 * lower ones just close the popup. Two clocks matter: Advance moves the game's time, and RunStore
 * moves the store's and then runs the frames that bring its answers to the main thread. The tests
 * read the outcome from the popup's state, the callback count, the log and the store's journal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FakeFirebase.h"
#include "World.h"
#include "ads/AdsManager.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "engagement/InAppReview.h"
#include "engagement/RatePopup.h"
#include "engine/resources/Resources.h"
#include "engine/world/SceneManager.h"
#include "platform/review/sim/ReviewManagerSim.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimScreen.h"
#include "remoteconfig/RemoteConfig.h"

using platform::review::ReviewErrorCode;
using platform::sim::ReviewManagerSim;
using platform::sim::SimScreen;
using testing_support::World;

namespace {

using namespace std::chrono_literals;

// A headless run with the popup's template, the scheduler and the store's review simulator in
// manual mode; remote configuration answers only when a test lets it.
class Rating : public World {
protected:
    // The template is registered before anything asks for the popup, and the closing Step gives
    // the new objects a frame before the test body starts.
    explicit Rating(bool withRateButton = true) {
        vyn::VynConfig::SetLogEnable(true);
        engine::Resources::RegisterTemplate("RatePopup/RatePopup", RatePopup::MakeTemplate(withRateButton));
        engine::SceneManager::Current().Register(0, "Home", nullptr);
        engine::SceneManager::Current().LoadScene(0);
        vyn::Excutor::Instance();
        // Request and launch take half a second each, so a flow needs two RunStore(500ms) calls
        // before the sheet is up.
        store = ReviewManagerSim::Install(
            {.manual = true, .requestSeconds = 0.5, .launchSeconds = 0.5, .quotaSheets = 100});
        Step();
    }
    // The installed manager is global, so it is removed here to keep it from reaching the next
    // test.
    ~Rating() override { platform::review::ReviewManager::Install(nullptr); }

    // Lets remote configuration answer with `remote` as the fetched values.
    void AnswerRemote(std::map<std::string, std::string> remote) {
        // The values have to be in place before the service becomes available, as they are what it
        // then answers with.
        firebase.remote->SetRemote(std::move(remote));
        firebase.MakeRemoteAvailable(host());
    }
    // One call as the transition makes it, with a callback that counts.
    bool Offer(bool force = false) {
        // Returns whether the popup opened. The callback counts in closed either way, so closed
        // also rises for calls that show nothing.
        return RatePopup::ShowIfAvailable([this] { ++closed; }, force);
    }
    // Opens the popup by force and runs the frame after, before which no tap can come.
    void Open() {
        // A failed ASSERT leaves only this helper and the test body runs on, so later checks may
        // fail as a consequence.
        ASSERT_TRUE(Offer(true));
        Step();
    }
    RatePopup& popup() { return *RatePopup::Instance(); }
    // The index runs from 0 to 4, so Star(4) is the top star; at() throws outside that range.
    engine::Button& Star(int index) { return *popup().rateStars.at(index)->GetComponent<engine::Button>(); }
    bool CloseButtonShown() { return popup().closeButton->gameObject().activeSelf(); }
    // The stars drawn grey, lowest first.
    std::vector<bool> GreyStars() {
        std::vector<bool> grey;
        // The second half of the test keeps a missing material from counting as grey, which two
        // null pointers would otherwise do by comparing equal.
        for (const auto& star : popup().rateStars)
            grey.push_back(star->material() == popup().grayScale && popup().grayScale);
        return grey;
    }
    std::vector<bool> TappableStars() {
        std::vector<bool> tappable;
        for (int i = 0; i < 5; ++i)
            tappable.push_back(Star(i).interactable());
        return tappable;
    }
    // Moves the store's clock and runs the frames that hand its answers to the main thread.
    void RunStore(std::chrono::milliseconds step) {
        store->Advance(step);
        Step(3);
    }
    // Counts the review requests in the store's journal, which shows whether a flow reached the
    // store at all.
    static int StoreRequests() {
        int requests = 0;
        for (const auto& record : platform::sim::ReadJournal(ReviewManagerSim::kName))
            requests += record["event"] == "requestReviewFlow";
        return requests;
    }

    testing_support::FakeFirebase firebase;
    std::shared_ptr<ReviewManagerSim> store;
    // Callbacks run so far, from closed popups and from calls that opened nothing.
    int closed = 0;
};

// Without the rate button a tap on a star is itself the confirmation, and the popup closes a
// second later.
class RatingWithoutRateButton : public Rating {
protected:
    RatingWithoutRateButton() : Rating(false) {}
};

using Flags = std::vector<bool>;

// The popup opens when the call count equals the capping less one: with the built-in 5 that is
// call 4. Calls 5 and 6 open nothing, so it is a single match and not a repeating one.
TEST_F(Rating, WithTheBuiltInValuesOnlyTheFourthCallOpensAndEveryOtherCallsItsCallbackAtOnce) {
    std::vector<bool> opened;
    std::vector<int> closedAfter;
    for (int call = 1; call <= 6; ++call) {
        opened.push_back(Offer());
        // Taken before the popup is closed, so call 4 still records 3; closing it brings the count
        // to 4 and call 5 then records 5.
        closedAfter.push_back(closed);
        if (call == 4) {
            EXPECT_TRUE(RatePopup::IsShowing());
            EXPECT_FALSE(CloseButtonShown()) << "not at once";
            EXPECT_FALSE(popup().rateButton->interactable()) << "no star chosen yet";
            EXPECT_EQ(GreyStars(), Flags(5, true));
            // The two advances, 0.9 and then 0.2, stand on either side of the one-second delay of
            // the close button.
            Advance(0.9);
            EXPECT_FALSE(CloseButtonShown());
            Advance(0.2);
            EXPECT_TRUE(CloseButtonShown()) << "a second after opening";
            popup().closeButton->Click();
            EXPECT_FALSE(RatePopup::IsShowing());
            EXPECT_EQ(closed, 4);
        }
    }
    EXPECT_EQ(opened, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(closedAfter, (std::vector<int>{1, 2, 3, 3, 5, 6}));
    EXPECT_TRUE(log_.Contains("Rate Popup CanShow=true: sesstionTimes=4, target=5"));
    EXPECT_TRUE(log_.Contains("Rate Popup Show sesstionTimes=4, target=5"));
    const auto& defaults = vyn::RemoteConfig::Instance()->Defaults();
    ASSERT_TRUE(defaults.contains("rating_popup_enable") && defaults.contains("rating_popup_level_capping"));
    EXPECT_EQ(vyn::RemoteConfig::TextOf(defaults.at("rating_popup_enable")), "true");
    EXPECT_EQ(vyn::RemoteConfig::TextOf(defaults.at("rating_popup_level_capping")), "5");
}

// Remote values replace the built-in ones once they arrive; `opensAt` is the one call of six that
// opens the popup (0: none).
TEST_F(Rating, RemoteValuesMoveOrSwitchOffTheCallThatOpens) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> remote;
        int opensAt;
    };
    // Capping 3 opens at call 2. Capping 1 would need a count of 0, but the first call already
    // counts 1. 4294967299 is 2^32 + 3, so its low 32 bits are 3 and it behaves like the first
    // case.
    const Case cases[] = {
        {"capping 3", {{"rating_popup_level_capping", "3"}}, 2},
        {"capping 1: the count is never 0", {{"rating_popup_level_capping", "1"}}, 0},
        {"switched off", {{"rating_popup_enable", "false"}}, 0},
        {"a capping beyond 32 bits is cut to them", {{"rating_popup_level_capping", "4294967299"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts the call count afresh for each case; the template and the scheduler are then set
        // up again for the new run.
        Restart();
        testing_support::FakeFirebase remote;
        engine::Resources::RegisterTemplate("RatePopup/RatePopup", RatePopup::DefaultTemplate());
        vyn::Excutor::Instance();
        // The popup exists before the remote values arrive, so the case covers values being
        // replaced and not just read at creation.
        RatePopup::Instance();
        Step();
        remote.remote->SetRemote(c.remote);
        remote.MakeRemoteAvailable(host());
        int opensAt = 0;
        for (int call = 1; call <= 6; ++call) {
            if (!RatePopup::ShowIfAvailable(nullptr, false)) continue;
            // Keeps the last call that opened, so a second opening among the six would show up as
            // a higher number.
            opensAt = call;
            popup().OnClickCloseButton();
        }
        EXPECT_EQ(opensAt, c.opensAt);
    }
}

// Force overrides the rated flag and the call count, but not the remote switch.
TEST_F(Rating, ForceOpensAlsoForAPlayerWhoRatedOrOffTheTargetButNotWhenSwitchedOff) {
    RatePopup::SetRated(false);  // stores "UserRated" whatever the value
    EXPECT_TRUE(RatePopup::Rated());
    EXPECT_FALSE(Offer()) << "the first call is off the target";
    EXPECT_TRUE(Offer(true));
    EXPECT_TRUE(RatePopup::IsShowing());
    EXPECT_EQ(closed, 1) << "the forced popup's callback waits for it to close";
    popup().OnClickCloseButton();
    EXPECT_EQ(closed, 2);

    // The refused forced call still runs its callback at once, which takes the count from 2 to 3.
    AnswerRemote({{"rating_popup_enable", "false"}});
    EXPECT_FALSE(Offer(true));
    EXPECT_FALSE(RatePopup::IsShowing());
    EXPECT_EQ(closed, 3);
}

TEST_F(RatingWithoutRateButton, TheThirdStarGreysTheHigherOnesStopsTapsAndClosesASecondLaterWithoutTheStore) {
    Open();
    // The chosen star and those below it lose the grey, and the tap locks the whole row, so the
    // later tap on the top star cannot change the choice.
    Star(2).Click();
    EXPECT_EQ(GreyStars(), (Flags{false, false, false, true, true}));
    EXPECT_EQ(TappableStars(), Flags(5, false));
    Star(4).Click();
    EXPECT_EQ(popup().starSelectedIdx(), 2) << "taps stopped";
    Advance(0.9);
    EXPECT_TRUE(RatePopup::IsShowing());
    EXPECT_EQ(closed, 0);
    Advance(0.2);
    EXPECT_FALSE(RatePopup::IsShowing());
    EXPECT_EQ(closed, 1);
    RunStore(1s);
    EXPECT_EQ(StoreRequests(), 0);
    // The review service is created on demand; a low rating must not even bring it into being.
    EXPECT_FALSE(vyn::InAppReview::Initialized());
    EXPECT_FALSE(RatePopup::Rated());

    // Reopening has to undo both effects of the earlier tap, the colours and the lock.
    ASSERT_TRUE(Offer(true));
    EXPECT_EQ(GreyStars(), Flags(5, true)) << "opened again with fresh stars";
    EXPECT_EQ(TappableStars(), Flags(5, true));
}

// The tap has already started the one-second wait when the back key closes the popup. That wait
// must then neither run the callback again nor start the store flow, although the top star was
// chosen.
TEST_F(RatingWithoutRateButton, TheBackKeyDuringTheSecondAfterATapClosesOnceAndTheStarNeverReachesTheStore) {
    Open();
    Star(4).Click();
    host().KeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(RatePopup::IsShowing());
    // Passes the moment at which the delayed close would have come.
    Advance(1.5);
    RunStore(1s);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(StoreRequests(), 0);
}

// With the rate button present a tap only selects, so the stars stay tappable. Index 3 is the
// fourth star, one short of the one that opens the store flow.
TEST_F(Rating, ALowerStarAndTheRateButtonCloseWithoutTheStore) {
    Open();
    Star(3).Click();
    EXPECT_EQ(GreyStars(), (Flags{false, false, false, false, true}));
    EXPECT_EQ(TappableStars(), Flags(5, true)) << "the rate button confirms";
    EXPECT_TRUE(popup().rateButton->interactable());
    popup().rateButton->Click();
    EXPECT_FALSE(RatePopup::IsShowing());
    EXPECT_EQ(closed, 1);
    RunStore(1s);
    EXPECT_EQ(StoreRequests(), 0);
    // The flag is raised for the store's sheet, so it stays down when no flow starts.
    EXPECT_FALSE(vyn::api::ads::AdsManager::PauseInsideApp());
    EXPECT_FALSE(RatePopup::Rated());
}

// Follows one flow through its stages: request, launch, sheet, answer. The popup closes and its
// callback runs at the start, while the rated flag waits for the end.
TEST_F(Rating, TheTopStarStartsTheStoreFlowAndRatedIsStoredOnlyOnceItFinishesOnTheStoresThread) {
    Open();
    Star(4).Click();
    popup().rateButton->Click();
    EXPECT_FALSE(RatePopup::IsShowing()) << "closed at once";
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(vyn::api::ads::AdsManager::PauseInsideApp());
    ASSERT_TRUE(vyn::InAppReview::Initialized());
    EXPECT_TRUE(vyn::InAppReview::Instance()->isRequesting);
    EXPECT_TRUE(log_.Contains("[IAR] Start request native review.."));

    // The first half second completes the request and starts the launch; the second completes the
    // launch and puts the sheet up.
    RunStore(500ms);
    EXPECT_TRUE(log_.Contains("[IAR] Start lauch in-app review.."));
    RunStore(500ms);
    ASSERT_TRUE(store->SheetUp());
    // Moves the game's clock, not the store's: waiting alone must not end the flow.
    Advance(5);
    EXPECT_FALSE(RatePopup::Rated()) << "the sheet is still up";

    EXPECT_TRUE(SimScreen::Get().Press("ReviewSheet", "Star5"));
    EXPECT_TRUE(SimScreen::Get().Press("ReviewSheet", "Submit"));
    EXPECT_FALSE(RatePopup::Rated()) << "the answer has not reached the main thread";
    // No store time is needed, only the frames that carry the answer already given over to the
    // main thread.
    RunStore(0ms);
    EXPECT_TRUE(RatePopup::Rated());
    EXPECT_FALSE(vyn::InAppReview::Instance()->isRequesting);
    EXPECT_TRUE(log_.Contains("[IAR] Native review finished"));
    EXPECT_EQ(closed, 1);
}

// A store error ends the flow with its code's name and leaves the player unrated.
TEST_F(Rating, AStoreErrorEndsTheFlowWithItsNameAndLeavesRatedUnset) {
    struct Case {
        const char* what;
        bool storeInstalled;
        ReviewErrorCode requestError;
        ReviewErrorCode launchError;
        const char* line;
    };
    // One failure for each point where the flow can stop: no manager installed, the request, and
    // the launch. The log line carries the error's name.
    const Case cases[] = {
        {"no store on the device", false, ReviewErrorCode::NoError, ReviewErrorCode::NoError,
         "[IAR] PlayStoreNotFound"},
        {"the request fails", true, ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError,
         "[IAR] ErrorRequestingFlow"},
        {"the launch fails", true, ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow,
         "[IAR] ErrorLaunchingFlow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        vyn::Excutor::Instance();
        std::shared_ptr<ReviewManagerSim> failing;
        if (c.storeInstalled)
            failing = ReviewManagerSim::Install({.manual = true,
                                                 .requestSeconds = 0.5,
                                                 .launchSeconds = 0.5,
                                                 .requestError = c.requestError,
                                                 .launchError = c.launchError});
        else
            platform::review::ReviewManager::Install(nullptr);
        int finished = 0;
        vyn::InAppReview::Instance()->RequestNativeReview([&] { ++finished; });
        // Four half-second steps make two seconds, twice what request and launch need together, so
        // the error has time to arrive at either stage.
        for (int i = 0; i < 4; ++i) {
            if (failing) failing->Advance(500ms);
            Step(3);
        }
        EXPECT_TRUE(log_.Contains(c.line));
        // The busy flag has to drop on failure too, or later requests would be ignored as if a
        // flow were still running.
        EXPECT_FALSE(vyn::InAppReview::Instance()->isRequesting);
        // The completion callback belongs to a finished flow; an error is logged and does not call
        // it.
        EXPECT_EQ(finished, 0);
        EXPECT_FALSE(log_.Contains("[IAR] Native review finished"));
        EXPECT_FALSE(failing && failing->SheetUp());
        platform::review::ReviewManager::Install(nullptr);
    }
}

TEST_F(Rating, TheBackKeyClosesTheOpenPopupAndCallsItsCallbackOnce) {
    // Three calls below the target run their callbacks at once, so closed is 3 when the fourth
    // opens the popup without force.
    for (int call = 1; call <= 3; ++call)
        Offer();
    ASSERT_TRUE(Offer());
    EXPECT_EQ(closed, 3);
    host().KeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(RatePopup::IsShowing());
    EXPECT_EQ(closed, 4);
    host().KeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_EQ(closed, 4) << "the callback was used up";
}

// A request made during a flow is dropped together with its callback, not queued: "second" comes
// during the store's request and "third" with the sheet already up.
TEST_F(Rating, ASecondRequestWhileAFlowRunsIsIgnored) {
    vyn::InAppReview& review = *vyn::InAppReview::Instance();
    std::vector<std::string> finished;
    review.RequestNativeReview([&] { finished.push_back("first"); });
    review.RequestNativeReview([&] { finished.push_back("second"); });
    RunStore(500ms);
    RunStore(500ms);
    review.RequestNativeReview([&] { finished.push_back("third"); });
    // Dismissing the sheet without a rating also finishes the flow, so the first callback runs.
    ASSERT_TRUE(store->NotNow());
    RunStore(0ms);
    EXPECT_EQ(finished, (std::vector<std::string>{"first"}));
    EXPECT_EQ(StoreRequests(), 1);

    review.RequestNativeReview([&] { finished.push_back("after"); });
    // The journal gets the request as soon as it is made, so no store time has to pass before
    // counting it.
    EXPECT_EQ(StoreRequests(), 2) << "a new flow once the first is over";
}

}  // namespace
