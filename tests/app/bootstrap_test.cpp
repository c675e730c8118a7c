// The start-up before the first scene: what it logs and reports, in which order it starts the
// services, how a device becomes a tester's, and what a missing asset or a failing advertising-ID
// service do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FakeFirebase.h"
#include "SentEvents.h"
#include "World.h"
#include "ads/AdsManager.h"
#include "ads/settings/AdmobSettings.h"
#include "analytics/Tracking.h"
#include "app/Bootstrap.h"
#include "app/BootstrapConfig.h"
#include "app/BuildVersionInfo.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "core/events/EventDispatcher.h"
#include "engagement/RatePopup.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "platform/adid/AdvertisingId.h"
#include "remoteconfig/RemoteConfig.h"

using testing_support::TempDir;
using testing_support::World;
using vyn::BootstrapConfig;

namespace {

constexpr const char* kListedId = "0d6f3c2a-5b71-4e8a-9c14-7a2e5f0b3d96";
constexpr const char* kOtherListedId = "c4a1e9d7-2f38-4b65-a0d2-58e3b7c1f4a0";
constexpr const char* kDeviceId = "9e2b7c41-d053-4f8e-b6a1-3c5d8f2e7a19";  // in no list
constexpr const char* kTurnOn = "<color=green>Turn on full log for this device</color>";

// The advertising-ID service of the device: answers `id`, or throws what `failure` makes.
class FakeAdvertisingId final : public platform::adid::AdvertisingIdClient {
public:
    platform::adid::AdvertisingIdInfo GetAdvertisingIdInfo() override {
        ++calls;
        if (failure) failure();
        return {id, false};
    }
    // The default is the ID in no list, so a test that leaves it alone starts a device that is not
    // a tester.
    std::string id = kDeviceId;
    std::function<void()> failure;
    int calls = 0;
};

// The asset as JSON, which a test can change by key before it launches. IsTester and MyGAID are
// not in it, so a start from it has no stored ID, requests one and finds no tester flag.
nlohmann::json BaseConfig() {
    return {{"TargetFrameRate", 45},
            {"ScreenNeverSleep", true},
            {"VersionCode", 7},
            {"EnableCoreLog", true},
            {"DebugDeviceGAID", {kListedId, kOtherListedId}}};
}

// The run's first events are the opening's, with the version of the asset: "vyn_open_app" and the
// catalogue's "open_app", after "ftue_open_app" in the first run of an installation.
void ExpectOpeningReportedFirst(bool firstRun) {
    std::vector<std::string> opening = {"vyn_open_app", "open_app"};
    if (firstRun) opening.insert(opening.begin(), "ftue_open_app");
    const std::vector<std::string> names = testing_support::SentNames();
    // The range below reads `opening.size()` names from the front, so a shorter list has to end
    // the helper here. The ASSERT returns from this helper alone; the calling test runs on.
    ASSERT_GE(names.size(), opening.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + opening.size()), opening);
    for (size_t i = 0; i < opening.size(); ++i) {
        const testing_support::SentEvent& event = testing_support::SentList()[i];
        EXPECT_EQ(testing_support::SentText(event, "version_name"), "1.0.0") << event.name;
        EXPECT_EQ(testing_support::SentNumber(event, "version_code"), 7) << event.name;
    }
}

std::vector<std::string> RootNames(const engine::Scene& scene) {
    std::vector<std::string> names;
    for (engine::GameObject* object : scene.GetRootGameObjects())
        names.push_back(object->name());
    return names;
}

// The fixture for a start with an asset. It keeps a fake advertising-ID service installed for its
// whole lifetime, restarts of the run included, and Launch does the rest; a test therefore sets
// the fields of `adid` and the config before it calls Launch.
class StartUp : public World {
protected:
    StartUp() { platform::adid::AdvertisingIdClient::Install(adid); }
    ~StartUp() override { platform::adid::AdvertisingIdClient::Install(nullptr); }

    // The run's registrations, then the first scene load, which runs the start-up hook first.
    // `configure` sees the component before its creation handler runs (the hook of the game makes
    // it with every flag set).
    void Launch(const nlohmann::json& config, std::function<void(vyn::Bootstrap&)> configure = nullptr) {
        engine::Resources::RegisterData(BootstrapConfig::kResourcePath, config);
        engine::Resources::RegisterTemplate("RatePopup/RatePopup", RatePopup::DefaultTemplate());
        auto& scenes = engine::SceneManager::Current();
        scenes.Register(0, "Loading", nullptr);
        if (configure) {
            scenes.AddBeforeFirstScene([configure] {
                engine::GameObject* object = engine::GameObject::Create("Bootstrap");
                // An inactive object holds back the component's creation handler. The handler runs
                // at SetActive(true), after `configure` has changed the flags; on an active object
                // it would run before `configure` and see the flags as they were.
                object->SetActive(false);
                configure(*object->AddComponent<vyn::Bootstrap>());
                object->SetActive(true);
            });
        } else {
            scenes.AddBeforeFirstScene(&vyn::Bootstrap::OnBeforeFirstScene);
        }
        scenes.LoadScene(0);
        Step();
    }

    // The services live on root objects that outlast scene loads, so the names here are the list
    // of what has been started so far.
    std::vector<std::string> SurvivingRoots() {
        return RootNames(engine::SceneManager::Current().survivingScene());
    }

    std::shared_ptr<FakeAdvertisingId> adid = std::make_shared<FakeAdvertisingId>();
};

TEST_F(StartUp, LogsTheOpeningAndTheAdvertisingIdThenReportsItAndAppliesTheAssetsSettings) {
    testing_support::FakeFirebase firebase;
    Launch(BaseConfig());
    const std::string uniqueId = engine::Application::deviceUniqueIdentifier();
    std::vector<std::string> lines;
    for (const auto& entry : log_.Entries())
        lines.push_back(entry.message);
    // The opening line ends in an empty "GAID=" because it is logged before the ID is known:
    // BaseConfig has no stored ID, and the answer shows in the second line. The order of the two
    // lines is part of the check.
    const std::vector<std::string> expected = {
        "<color=green>[Bootstrap] open_app ver=1.0.0, code=7, uniqueId=" + uniqueId + ", GAID=</color>",
        std::string("<color=green>GAID: ") + kDeviceId + "</color>"};
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), expected);
    EXPECT_EQ(BootstrapConfig::Instance()->MyGAID, kDeviceId);
    ExpectOpeningReportedFirst(true);

    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    // Both stay off although BaseConfig sets EnableCoreLog: that field alone does not make the
    // device a tester, and kDeviceId is in no list.
    EXPECT_FALSE(vyn::VynConfig::LogEnable());
    EXPECT_FALSE(vyn::VynConfig::CheatEnable());
    EXPECT_EQ(engine::FindObjectOfType<vyn::Bootstrap>(), nullptr) << "the first scene load removed it";
}

TEST_F(StartUp, TheScreenSleepsAsTheSystemSaysUnlessTheAssetKeepsItOn) {
    for (bool neverSleep : {false, true}) {
        Restart();
        nlohmann::json config = BaseConfig();
        config["ScreenNeverSleep"] = neverSleep;
        config["TargetFrameRate"] = 30;
        Launch(config);
        EXPECT_EQ(engine::Screen::sleepTimeout(),
                  neverSleep ? engine::SleepTimeout::NeverSleep : engine::SleepTimeout::SystemSetting);
        EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    }
}

// Each flag leaves out its service; the services come in the fixed order, the facade first (the
// opening report creates it) with the Firebase and ByteBrew back-ends its opening events go to
// (Firebase analytics brings the Firebase core), the Facebook and AppsFlyer back-ends when the
// facade is preloaded, the AdMob adapter once the ad manager's wait for its remote rules is over,
// and the rating popup five seconds after the start.
TEST_F(StartUp, StartsTheServicesInOrderEachBehindItsFlag) {
    using Flag = bool vyn::Bootstrap::*;
    // A null `flag` leaves the component with every flag set; otherwise the named flag is cleared.
    // `services` is the full expected list, in order.
    struct Case {
        const char* name;
        Flag flag;
        std::vector<std::string> services;
    };
    const std::vector<std::string> all = {"Tracking",
                                          "Excutor",
                                          "VynFirebaseAnalytic",
                                          "VynFirebaseCore",
                                          "VynByteBrewAnalytics",
                                          "RemoteConfig",
                                          "VynInAppUpdate",
                                          "CloudMessaging",
                                          "VynFacebookAnalytic",
                                          "VynFacebookCore",
                                          "VynAppsFlyerAnalytic",
                                          "AdsManager",
                                          "AdmobMediation",
                                          "RatePopup"};
    auto without = [&](std::vector<std::string> left) {
        std::vector<std::string> services;
        for (const std::string& s : all)
            if (std::find(left.begin(), left.end(), s) == left.end()) services.push_back(s);
        return services;
    };
    // Clearing preloadRemoteConfig does not remove a name but moves it: RemoteConfig goes from
    // sixth place to the one after AdsManager, which is why that list is written out. Clearing
    // preloadAds takes AdmobMediation away as well, since the ad manager brings it in.
    const Case cases[] = {
        {"every flag", nullptr, all},
        // The ad manager's remote rules make the remote configuration service all the same.
        {"preloadRemoteConfig",
         &vyn::Bootstrap::preloadRemoteConfig,
         {"Tracking", "Excutor", "VynFirebaseAnalytic", "VynFirebaseCore", "VynByteBrewAnalytics",
          "VynInAppUpdate", "CloudMessaging", "VynFacebookAnalytic", "VynFacebookCore",
          "VynAppsFlyerAnalytic", "AdsManager", "RemoteConfig", "AdmobMediation", "RatePopup"}},
        {"preloadInAppUpdate", &vyn::Bootstrap::preloadInAppUpdate, without({"VynInAppUpdate"})},
        {"preloadCloudMessaging", &vyn::Bootstrap::preloadCloudMessaging, without({"CloudMessaging"})},
        // LogOpenApp made the facade and the back-ends of its events.
        {"preloadAnalytics", &vyn::Bootstrap::preloadAnalytics,
         without({"VynFacebookAnalytic", "VynFacebookCore", "VynAppsFlyerAnalytic"})},
        {"preloadAds", &vyn::Bootstrap::preloadAds, without({"AdsManager", "AdmobMediation"})},
        {"preloadInAppReview", &vyn::Bootstrap::preloadInAppReview, without({"RatePopup"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Launch(BaseConfig(), [flag = c.flag](vyn::Bootstrap& bootstrap) {
            if (flag) bootstrap.*flag = false;
        });
        // The two advances lie on either side of the five seconds: 4.9 s without a popup, then 5.1
        // s in all, when it has to exist. Launch has already stepped one frame, which the margin
        // of 0.1 s has to cover.
        Advance(4.9);
        EXPECT_FALSE(RatePopup::Initialized()) << "not before five seconds";
        Advance(0.2);
        // Compared only now, since the AdMob adapter and the popup arrive after the other
        // services. The match is exact, so an unexpected extra service fails as well.
        EXPECT_EQ(SurvivingRoots(), c.services);
    }
}

// The three ways a device becomes a tester's, and a device that is not one. `remote` is the
// remote list of tester devices, which arrives once remote values are available.
TEST_F(StartUp, ATesterGetsFullLoggingOnceAndCheatsOnlyFromTheAssetOrItsAdvertisingId) {
    // The three fields after the name are inputs. Of the expectations, the first three are checked
    // right after the start, `testerAtEnd` and `cheats` after remote values have arrived.
    struct Case {
        const char* name;
        bool assetTester;
        std::string advertisingId;
        std::string remote;
        int idRequests;
        bool askedRemote;
        bool testerAtStart;
        bool testerAtEnd;
        bool cheats;
    };
    // The sources are tried in turn, and the search stops at the first that names the device: the
    // asset flag makes no ID request, a listed ID makes no remote request. The third case goes all
    // the way: one ID request, one waiting remote request, no tester at the start, then a tester
    // without cheats once the list arrives.
    const Case cases[] = {
        {"asset flag", true, kListedId, kDeviceId, 0, false, true, true, true},
        // Listed: full logging is asked for twice (by the ID, then by the tester flag), done once.
        {"advertising ID listed", false, kOtherListedId, "", 1, false, true, true, true},
        {"only in the remote list", false, kDeviceId, std::string("x,") + kDeviceId, 1, true, false, true,
         false},
        {"in no list", false, kDeviceId, "x,y", 1, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        log_.Clear();
        testing_support::FakeFirebase firebase;
        // Setting the values does not deliver them. The start-up sees them after
        // MakeRemoteAvailable, which is what separates `testerAtStart` from `testerAtEnd`.
        firebase.remote->SetRemote({{"debug_devices", c.remote}});
        adid->calls = 0;
        adid->id = c.advertisingId;
        nlohmann::json config = BaseConfig();
        config["IsTester"] = c.assetTester;
        // Without the ad manager, whose remote rules would wait for remote values as well.
        Launch(config, [](vyn::Bootstrap& bootstrap) { bootstrap.preloadAds = false; });

        // This check and the two after it have to stand before MakeRemoteAvailable, which delivers
        // the remote list and can turn the device into a tester.
        EXPECT_EQ(adid->calls, c.idRequests);
        EXPECT_EQ(vyn::RemoteConfig::Instance()->waitingRequests(), c.askedRemote ? 1u : 0u);
        EXPECT_EQ(vyn::VynConfig::LogEnable(), c.testerAtStart);
        firebase.MakeRemoteAvailable(host());

        EXPECT_EQ(BootstrapConfig::Instance()->IsTester, c.testerAtEnd);
        EXPECT_EQ(vyn::VynConfig::LogEnable(), c.testerAtEnd);
        EXPECT_EQ(log_.Count(kTurnOn), c.testerAtEnd ? 1 : 0);
        EXPECT_EQ(vyn::VynConfig::CheatEnable(), c.cheats);
        EXPECT_EQ(vyn::EventDispatcher::Instance()->ParamEventObserver().EnableDebugLog, c.testerAtEnd)
            << "the asset asks for the event bus trace with full logging";
        EXPECT_EQ(vyn::api::ads::AdmobSettings::Instance()->EnableLog, c.testerAtEnd);
    }
}

// The remote list is trimmed as a whole and split at every comma; its entries are not trimmed.
TEST_F(StartUp, TheRemoteListOfTesterDevicesIsTrimmedAsAWholeOnly) {
    struct Case {
        const char* name;
        std::string remote;  // "{device}" stands for the device's unique identifier
        bool tester;
    };
    const std::string id = kDeviceId;
    // The first text is trimmed to the ID, a comma and "x", then split, so the ID matches. In the
    // third, the split leaves the ID with a space in front, which does not equal the ID. An empty
    // entry is no obstacle: the ID after "x,,y," is still found.
    const Case cases[] = {
        {"first entry, white space around the text", "  \t" + id + ",x  \n", true},
        {"last entry, white space around the text", "\n x," + id + "   ", true},
        {"a space after the comma stays in the entry", "x, " + id, false},
        {"the device's unique identifier", "x,{device}", true},
        {"empty entries in between", "x,,y," + id, true},
        {"empty text", "", false},
        {"only white space", "   ", false},
        {"other devices", "x,y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        testing_support::FakeFirebase firebase;
        std::string remote = c.remote;
        // The identifier is read while the case runs, so the table holds a placeholder; 8 is the
        // length of "{device}", and a text without it stays as it is.
        if (const size_t at = remote.find("{device}"); at != std::string::npos)
            remote.replace(at, 8, engine::Application::deviceUniqueIdentifier());
        firebase.remote->SetRemote({{"debug_devices", remote}});
        Launch(BaseConfig());
        firebase.MakeRemoteAvailable(host());
        EXPECT_EQ(BootstrapConfig::Instance()->IsTester, c.tester);
        EXPECT_EQ(vyn::VynConfig::LogEnable(), c.tester);
        EXPECT_FALSE(vyn::VynConfig::CheatEnable());
    }
}

TEST_F(StartUp, AFailingOrEmptyAdvertisingIdIsLoggedAndTheStartGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> failure;
        std::string id;
        std::string line;
        engine::LogType type;
    };
    // The failing cases carry a listed ID, so the device would become a tester if an answer got
    // through in spite of the exception. Both exceptions end in the same error line, with their
    // own text after "errormsg=: ". An empty ID is an ordinary answer: it is logged at the normal
    // level with nothing after "GAID: ".
    const Case cases[] = {
        {"the service fails", [] { throw platform::adid::AdvertisingIdError("no Play services"); }, kListedId,
         "[Bootstrap] RequestGAID failed, errormsg=: no Play services", engine::LogType::Error},
        {"the bridge breaks otherwise", [] { throw std::runtime_error("binder died"); }, kListedId,
         "[Bootstrap] RequestGAID failed, errormsg=: binder died", engine::LogType::Error},
        {"the user reset the ID", nullptr, "", "<color=green>GAID: </color>", engine::LogType::Log},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        log_.Clear();
        // The fixture's client is still installed after Restart. Both fields are set in each pass,
        // so the failure of the case before does not carry over.
        adid->failure = c.failure;
        adid->id = c.id;
        Launch(BaseConfig());
        EXPECT_EQ(log_.Count(c.line), 1);
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), c.type == engine::LogType::Error ? 1 : 0);
        EXPECT_EQ(BootstrapConfig::Instance()->MyGAID, "");
        EXPECT_FALSE(BootstrapConfig::Instance()->IsTester);
        // Restart begins a new run of the same installation, so the first case alone is a first
        // run and expects "ftue_open_app".
        ExpectOpeningReportedFirst(&c == &cases[0]);
        EXPECT_TRUE(vyn::api::ads::AdsManager::Initialized());
    }
}

TEST_F(StartUp, AKnownAdvertisingIdIsNotAskedForAgain) {
    nlohmann::json config = BaseConfig();
    // The stored ID is one of the listed ones, so the test would notice if it were compared: the
    // device would then be a tester. With an ID in the asset, no request is made.
    config["MyGAID"] = kOtherListedId;
    Launch(config);
    EXPECT_EQ(adid->calls, 0);
    EXPECT_FALSE(BootstrapConfig::Instance()->IsTester) << "only a requested ID is compared with the list";
    EXPECT_EQ(BootstrapConfig::Instance()->MyGAID, kOtherListedId);
}

// Base classes are built in the order of the fixture's base list, so the directory exists before
// World receives its path and outlives World. As a member of the fixture itself it would not be
// built yet when World's constructor runs.
struct EmptyContent {
    TempDir content;
};

class StartUpWithoutContent : protected EmptyContent, public World {
protected:
    StartUpWithoutContent() : World(false, content.str()) {}
};

TEST_F(StartUpWithoutContent, AMissingAssetStopsTheStartWithItsErrorLine) {
    auto& scenes = engine::SceneManager::Current();
    scenes.Register(0, "Loading", nullptr);
    scenes.AddBeforeFirstScene(&vyn::Bootstrap::OnBeforeFirstScene);
    scenes.LoadScene(0);
    Advance(6);
    EXPECT_EQ(log_.Count("[Ads] BootstrapConfig file not found at Resources/BootstrapConfig/BootstrapConfig"),
              1);
    EXPECT_FALSE(log_.Contains("open_app"));
    EXPECT_EQ(scenes.survivingScene().GetRootGameObjects().size(), 0u) << "no service was started";
    EXPECT_TRUE(testing_support::SentList().empty());
}

using StartUpSettings = World;

TEST_F(StartUpSettings, TheShippedAssetNamesThreeWellFormedTesterIdsAndKeepsItsDefaults) {
    const BootstrapConfig* config = BootstrapConfig::Instance();
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->DebugDeviceGAID.size(), 3u);
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (const std::string& id : config->DebugDeviceGAID)
        EXPECT_TRUE(std::regex_match(id, form)) << id;
    EXPECT_EQ(config->TargetFrameRate, 60);
    EXPECT_TRUE(config->ScreenNeverSleep);
    EXPECT_FALSE(config->IsTester);
    // A stored ID would stop the start from requesting the device's own, so the shipped asset has
    // to leave it empty.
    EXPECT_EQ(config->MyGAID, "");
    EXPECT_EQ(config->LevelInternetRequire(), 0);
}

TEST_F(StartUpSettings, TheLevelThatNeedsTheInternetIsNeverNegative) {
    struct Case {
        std::int64_t stored;
        std::int64_t read;
    };
    for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{12, 12}}) {
        BootstrapConfig config;
        config.SetLevelInternetRequire(c.stored);
        EXPECT_EQ(config.LevelInternetRequire(), c.read) << c.stored;
    }
    // Loading has to limit the value just as the setter does: -3 in the asset reads as 0.
    engine::Resources::RegisterData(BootstrapConfig::kResourcePath, {{"levelInternetRequire", -3}});
    EXPECT_EQ(BootstrapConfig::Instance()->LevelInternetRequire(), 0) << "from the asset too";
}

TEST_F(StartUpSettings, AnAssetWithAFieldOfTheWrongTypeReadsAsMissing) {
    engine::Resources::RegisterData(BootstrapConfig::kResourcePath, {{"TargetFrameRate", "fast"}});
    // One field of the wrong type rejects the whole asset instead of leaving that field at its
    // default. This single call logs the one line counted below.
    EXPECT_EQ(BootstrapConfig::Instance(), nullptr);
    EXPECT_EQ(log_.Count("[Ads] BootstrapConfig file not found at Resources/BootstrapConfig/BootstrapConfig"),
              1);
}

// The label is on the component's object or below it; a label elsewhere is left alone.
TEST_F(StartUpSettings, TheVersionLabelReadsThePrefixedVersionTextAndNumber) {
    engine::Resources::RegisterData(BootstrapConfig::kResourcePath, {{"VersionCode", 7}});
    engine::SceneManager::Current().Register(0, "Loading", nullptr);
    engine::SceneManager::Current().LoadScene(0);
    struct Case {
        const char* name;
        bool labelBelow;
        std::string namePrefix, codePrefix;
        std::string below, beside;
    };
    // With the application version 1.0.0 and the asset's code 7, the text is put together as "v" +
    // "1.0.0" + "_" + "7". Nothing is added between the parts, so a prefix carries its own spaces.
    const Case cases[] = {
        {"the default prefixes", true, "v", "_", "v1.0.0_7", "beside"},
        {"other prefixes", true, "version ", " build ", "version 1.0.0 build 7", "beside"},
        {"no label below", false, "v", "_", "", "beside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* parent = engine::GameObject::Create("Parent");
        engine::GameObject* holder = engine::GameObject::Create("Version", &parent->transform());
        // The holder stays inactive until the prefixes and the labels are in place, so the
        // component first runs with all of them set.
        holder->SetActive(false);
        auto* info = holder->AddComponent<vyn::BuildVersionInfo>();
        info->versionNamePrefix = c.namePrefix;
        info->versionCodePrefix = c.codePrefix;
        engine::Text* below = nullptr;
        if (c.labelBelow)
            below = engine::GameObject::Create("Label", &holder->transform())->AddComponent<engine::Text>();
        // This label is a sibling of the holder, so a search that went up to the parent or across
        // the scene would change it.
        auto* beside =
            engine::GameObject::Create("Beside", &parent->transform())->AddComponent<engine::Text>();
        beside->SetText("beside");
        holder->SetActive(true);
        Step();
        if (below) {
            EXPECT_EQ(below->text(), c.below);
        }
        EXPECT_EQ(beside->text(), c.beside);
    }
}

}  // namespace
