// The consent gate: its preference, its timing to the next scene whatever remote configuration
// does, and the two remote switches it applies to the AdMob settings and the ad manager.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "FakeFirebase.h"
#include "World.h"
#include "ads/AdsManager.h"
#include "ads/settings/AdmobSettings.h"
#include "app/GDPR.h"
#include "core/Excutor.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/world/SceneManager.h"
#include "remoteconfig/RemoteConfig.h"

using testing_support::World;
using vyn::GDPR;
using vyn::api::ads::AdmobSettings;
using vyn::api::ads::AdsManager;

namespace {

class Gate : public World {
protected:
    // Scene 0 holds the gate (with its popup and the object it activates), scene 1 is next.
    void Launch() {
        auto& scenes = engine::SceneManager::Current();
        scenes.Register(0, "Start", [this] {
            engine::GameObject* object = engine::GameObject::Create("GDPR");
            object->SetActive(false);
            gate = object->AddComponent<GDPR>();
            popup = engine::GameObject::Create("Popup", &object->transform());
            next = engine::GameObject::Create("NextPreload");
            next->SetActive(false);
            gate->popUp = &popup->transform();
            gate->nextPreload = next;
            object->SetActive(true);
        });
        scenes.Register(1, "Home", [this] { nextActiveWhenLoaded = static_cast<bool>(next); });
        scenes.LoadScene(0);
    }
    int ActiveScene() { return engine::SceneManager::Current().activeScene().buildIndex(); }
    // Frames until the clock of the run reads `seconds`.
    void AdvanceTo(double seconds) { Advance(seconds - host().clockSeconds()); }

    engine::Ref<GDPR> gate;
    engine::Ref<engine::GameObject> popup, next;
    std::optional<bool> nextActiveWhenLoaded;
};

// About 0.3 s after its creation the gate loads scene 1, whether remote values arrive at once,
// late or never; its popup stays hidden and its preference holds 1.
TEST_F(Gate, MovesOnAfterAboutThreeTenthsOfASecondWhateverRemoteConfigurationDoes) {
    enum class Remote { Never, Early, AfterTheGate };
    for (Remote remote : {Remote::Never, Remote::Early, Remote::AfterTheGate}) {
        SCOPED_TRACE(static_cast<int>(remote));
        Restart();
        testing_support::FakeFirebase firebase;
        Launch();
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GDPR::kConsentKey, -1), 1);
        EXPECT_TRUE(GDPR::Consent());
        if (remote == Remote::Early) firebase.MakeRemoteAvailable(host());
        AdvanceTo(0.18);
        EXPECT_FALSE(next->activeSelf());
        AdvanceTo(0.23);
        EXPECT_TRUE(next->activeSelf()) << "activated just before the next scene";
        EXPECT_EQ(ActiveScene(), 0);
        AdvanceTo(0.33);
        EXPECT_EQ(ActiveScene(), 1);
        if (remote == Remote::AfterTheGate) firebase.MakeRemoteAvailable(host());
        Step();
        EXPECT_EQ(ActiveScene(), 1);
    }
}

TEST_F(Gate, ConsentReadsTheStoredFlagAndHasConsentAlwaysStoresOne) {
    struct Case {
        const char* name;
        std::optional<bool> stored;
        bool consent;
    };
    const Case cases[] = {{"nothing stored", std::nullopt, true},
                          {"consent given", true, true},
                          {"consent refused", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) GDPR::SetConsent(*c.stored);
        EXPECT_EQ(GDPR::Consent(), c.consent);
        EXPECT_TRUE(GDPR::HasConsent());
        EXPECT_TRUE(GDPR::Consent()) << "HasConsent stored 1";
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GDPR::kConsentKey, -1), 1);
    }
}

// The defaults are the settings' current values; the answers, which come after the gate's scene
// is gone, set the settings (the ad manager passes the log switch on to the adapters that exist).
TEST_F(Gate, TheRemoteLogAndTestAdSwitchesReachTheSettingsAndTheAdManager) {
    testing_support::FakeFirebase firebase;
    firebase.remote->SetRemote({{"ad_log_enable", "true"}, {"ad_test_enable", "TRUE"}});
    engine::Resources::RegisterData(AdmobSettings::kResourcePath,
                                    {{"EnableLog", false}, {"UseTestAd", false}});
    AdsManager::Instance();
    Launch();
    const auto& defaults = vyn::RemoteConfig::Instance()->Defaults();
    ASSERT_TRUE(defaults.count("ad_log_enable") && defaults.count("ad_test_enable"));
    EXPECT_EQ(defaults.at("ad_log_enable"), vyn::RemoteConfig::Value(false));
    EXPECT_EQ(defaults.at("ad_test_enable"), vyn::RemoteConfig::Value(false));
    Advance(0.5);
    ASSERT_EQ(ActiveScene(), 1);

    firebase.MakeRemoteAvailable(host());
    EXPECT_TRUE(AdmobSettings::Instance()->EnableLog);
    EXPECT_TRUE(AdmobSettings::Instance()->UseTestAd);
}

}  // namespace
