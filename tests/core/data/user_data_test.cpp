// The player data: a fresh installation, the first-run flags across runs, the currency events and
// the spending report, ownership, and wiping everything.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "World.h"
#include "core/data/UserData.h"
#include "core/events/EventDispatcher.h"
#include "engine/core/Application.h"
#include "engine/resources/PlayerPrefs.h"

namespace {

using vyn::UserData;

// Hears every currency event with the balance a listener reads at that moment.
struct CurrencyListener {
    // Entries stand in order of arrival, as "coin=20" or "cash=10 counting".
    std::vector<std::string> heard;

    // The handlers read the balance back from UserData instead of taking it from the event, so an
    // announcement made before the new value was stored would show up as the old balance.
    void OnCash(const UserData::OnCashChanged& e) { Note("cash", UserData::CurrentCash(), e.showCounting); }
    void OnCoin(const UserData::OnCoinChanged& e) { Note("coin", UserData::CurrentCoin(), e.showCounting); }
    void OnGem(const UserData::OnGemChanged& e) { Note("gem", UserData::CurrentGem(), e.showCounting); }
    void OnTicket(const UserData::OnTicketChanged& e) {
        Note("ticket", UserData::CurrentTicket(), e.showCounting);
    }

    void Note(const char* currency, std::uint64_t balance, bool counting) {
        heard.push_back(std::string(currency) + "=" + std::to_string(balance) +
                        (counting ? " counting" : ""));
    }
};

class UserDataTest : public testing_support::World {
protected:
    // The report reads the coin balance at the moment it is called. That makes the order visible:
    // a report sent before the store shows the old balance, one sent after it the new.
    UserDataTest() {
        UserData::SetCoinSpendingReport([this](const std::string& placement) {
            spent.push_back(placement + " at balance " + std::to_string(UserData::CurrentCoin()));
        });
    }
    // The report captures this fixture, so it must be cleared before the fixture goes. Both steps
    // run ahead of the base class destructor, while what World set up is still there.
    ~UserDataTest() override {
        UserData::SetCoinSpendingReport(nullptr);
        engine::PlayerPrefs::Close();
    }

    // The bus gets the listener's address, so the listener must outlive its registrations. A test
    // that calls this removes them before its local listener ends.
    void Listen(CurrencyListener& listener) {
        auto& bus = *vyn::EventDispatcher::Instance();
        bus.AddListener(vyn::Listen<&CurrencyListener::OnCash>(&listener));
        bus.AddListener(vyn::Listen<&CurrencyListener::OnCoin>(&listener));
        bus.AddListener(vyn::Listen<&CurrencyListener::OnGem>(&listener));
        bus.AddListener(vyn::Listen<&CurrencyListener::OnTicket>(&listener));
    }

    // Shared by the test of a new installation and the test of the wipe, so both are held to the
    // same values. Consent reads as given although it was never requested; the two answers are
    // independent here. A missing token is an empty optional, not an empty string.
    static void ExpectFreshInstallation() {
        EXPECT_EQ(UserData::CurrentLevel(), 1);
        EXPECT_EQ(UserData::CurrentCash(), 0u);
        EXPECT_EQ(UserData::CurrentCoin(), 0u);
        EXPECT_EQ(UserData::CurrentGem(), 0u);
        EXPECT_EQ(UserData::CurrentTicket(), 0u);
        EXPECT_EQ(UserData::PlayTimes(), 0u);
        EXPECT_FALSE(UserData::IsCompletedTutorial());
        EXPECT_FALSE(UserData::GDPRConsentRequested());
        EXPECT_TRUE(UserData::GDPRConsentStatus());
        EXPECT_EQ(UserData::FCMToken(), std::nullopt);
        EXPECT_FALSE(UserData::IsOwned("mode.techno"));
    }

    std::vector<std::string> spent;
};

TEST_F(UserDataTest, AFreshInstallationHasTheStartingValues) {
    ExpectFreshInstallation();
}

// All reads come after the restart. Level 12 raised once gives 13, and two increases from zero
// give 2 plays. Storing a consent status, even a refusal, is also what makes GDPRConsentRequested
// true.
TEST_F(UserDataTest, ValuesSurviveARestart) {
    UserData::SetLevel(12);
    UserData::IncreaseCurrentLevel();
    UserData::IncreasePlayTimes();
    UserData::IncreasePlayTimes();
    UserData::SetIsCompletedTutorial(true);
    UserData::SetGDPRConsentStatus(false);
    UserData::SetFCMToken("token-1");
    UserData::SetCash(5, false);
    Restart();
    EXPECT_EQ(UserData::CurrentLevel(), 13);
    EXPECT_EQ(UserData::PlayTimes(), 2u);
    EXPECT_TRUE(UserData::IsCompletedTutorial());
    EXPECT_TRUE(UserData::GDPRConsentRequested());
    EXPECT_FALSE(UserData::GDPRConsentStatus());
    EXPECT_EQ(UserData::FCMToken(), "token-1");
    EXPECT_EQ(UserData::CurrentCash(), 5u);
}

// An increase at the limit leaves the value as it is. Plain addition would overflow the signed
// level, which is undefined, and would wrap the unsigned play count to 0.
TEST_F(UserDataTest, CountersStopAtTheirLargestValue) {
    UserData::SetLevel(std::numeric_limits<std::int32_t>::max());
    UserData::IncreaseCurrentLevel();
    EXPECT_EQ(UserData::CurrentLevel(), std::numeric_limits<std::int32_t>::max());
    UserData::SetPlayTimes(std::numeric_limits<std::uint64_t>::max());
    UserData::IncreasePlayTimes();
    EXPECT_EQ(UserData::PlayTimes(), std::numeric_limits<std::uint64_t>::max());
}

// Asking does not use this flag up, and neither does Step; only the restart ends it. FirstSession
// below differs in exactly this.
TEST_F(UserDataTest, FirstInstallIsTrueForTheWholeFirstRunOnly) {
    EXPECT_TRUE(UserData::FirstInstall());
    EXPECT_TRUE(UserData::FirstInstall());
    Step();
    EXPECT_TRUE(UserData::FirstInstall());
    Restart();
    EXPECT_FALSE(UserData::FirstInstall());
}

// The first query consumes the flag for good: the second one in the same run already gets false,
// and a restart does not bring it back.
TEST_F(UserDataTest, FirstSessionIsTrueForTheFirstQueryOnly) {
    EXPECT_TRUE(UserData::FirstSession());
    EXPECT_FALSE(UserData::FirstSession());
    Restart();
    EXPECT_FALSE(UserData::FirstSession());
}

TEST_F(UserDataTest, EveryCurrencySetterAnnouncesTheStoredBalance) {
    CurrencyListener listener;
    Listen(listener);
    UserData::SetCash(10, true);
    UserData::SetCash(10, false);  // unchanged, announced all the same
    UserData::SetCoin(20, false, std::nullopt);
    UserData::SetGem(30, true);
    UserData::SetTicket(40, false);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"cash=10 counting", "cash=10", "coin=20",
                                                        "gem=30 counting", "ticket=40"}));
    // The listener is a local whose address the bus still holds, so it is unregistered before it
    // goes out of scope.
    vyn::EventDispatcher::Instance()->RemoveAllListener();
}

// The balance goes 0, 100, 100, 60, 50, 20. The last three steps lower it, but the first of them
// has an empty placement and the second has none, so only the step from 50 to 20 is reported.
TEST_F(UserDataTest, OnlyALowerCoinBalanceWithAPlacementIsReportedAsSpending) {
    UserData::SetCoin(100, false, "start");  // higher: nothing spent
    UserData::SetCoin(100, false, "same");   // equal: nothing spent
    UserData::SetCoin(60, false, "");        // no placement
    UserData::SetCoin(50, false, std::nullopt);
    UserData::SetCoin(20, true, "shop");
    UserData::SetCash(0, false);
    UserData::SetGem(0, false);
    UserData::SetTicket(0, false);
    // Reported once, before the lower balance is stored.
    EXPECT_EQ(spent, (std::vector<std::string>{"shop at balance 50"}));
    // The report read 50, yet the new balance is in place once SetCoin has returned.
    EXPECT_EQ(UserData::CurrentCoin(), 20u);
}

// Marking the same identifier twice is harmless.
TEST_F(UserDataTest, OwnershipIsThePresenceOfTheIdentifier) {
    UserData::SetOwned("item.drum.01");
    UserData::SetOwned("item.drum.01");
    EXPECT_TRUE(UserData::IsOwned("item.drum.01"));
    EXPECT_FALSE(UserData::IsOwned("item.drum.02"));
    // Any stored value counts, even false.
    UserData::SetBool("item.drum.03", false);
    // IsOwned asks whether the key exists and ignores its value, so storing false does not take
    // ownership away.
    EXPECT_TRUE(UserData::IsOwned("item.drum.03"));
}

TEST_F(UserDataTest, DeleteAllWipesThePreferencesAndTheDataFolder) {
    // Both flags are queried before the wipe so that FirstSession is already used up; otherwise
    // its true answer afterwards would prove nothing.
    EXPECT_TRUE(UserData::FirstInstall());
    EXPECT_TRUE(UserData::FirstSession());
    UserData::SetLevel(9);
    UserData::SetOwned("mode.techno");
    UserData::SetGDPRConsentStatus(false);
    UserData::SetFCMToken("t");
    engine::PlayerPrefs::SetInt("SoundOn", 1);  // a plain setting of another class
    Step();
    // The file lies in a nested folder, so the wipe has to remove whole directories and not just
    // the preferences.
    const std::filesystem::path marker = data_.path() / "downloads" / "cache.bin";
    std::filesystem::create_directories(marker.parent_path());
    std::ofstream(marker) << "x";

    UserData::DeleteAll();
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("SoundOn"));
    ExpectFreshInstallation();
    EXPECT_TRUE(UserData::FirstInstall());  // in this run already
    // True again although it was consumed above: the wipe also resets the first-run flags.
    EXPECT_TRUE(UserData::FirstSession());

    // Writes after the wipe go to a fresh store in a data folder made again.
    UserData::SetLevel(2);
    Restart();
    EXPECT_EQ(UserData::CurrentLevel(), 2);
    // The run that did the wipe counts as the first one, so the run after it does not.
    EXPECT_FALSE(UserData::FirstInstall());
}

}  // namespace
