/*
 * Checks how the analytics SDK settings are read from resources, both from the shipped assets and
 * from data a test registers under the same path. Three of the settings types are loaded through
 * Resources as optionals, while the AppsFlyer settings come from Instance() as a pointer that is
 * null when the asset is refused.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "World.h"
#include "analytics/AdjustSettings.h"
#include "analytics/AppMetricaSettings.h"
#include "analytics/AppsFlyerSettings.h"
#include "analytics/VynFacebookSettings.h"
#include "engine/resources/Resources.h"

using testing_support::World;
using vyn::api::analytics::AdjustSettings;
using vyn::api::analytics::AppMetricaSettings;
using vyn::api::analytics::AppsFlyerSettings;
using vyn::api::analytics::VynFacebookSettings;

namespace {

using AnalyticsSettings = World;

// The shipped assets hold placeholders that plainly are no account values.
TEST_F(AnalyticsSettings, TheShippedAssetsAreReadableAndHoldPlaceholders) {
    const std::optional<VynFacebookSettings> facebook =
        engine::Resources::Load<VynFacebookSettings>(VynFacebookSettings::kResourcePath);
    // A fatal assertion, since the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(facebook);
    EXPECT_EQ(facebook->appId_android, "sim-facebook-app-id");
    EXPECT_EQ(facebook->clientToken_android, "sim-facebook-client-token");
    EXPECT_EQ(facebook->clientToken_iOS, "sim-facebook-client-token");

    const std::optional<AdjustSettings> adjust =
        engine::Resources::Load<AdjustSettings>(AdjustSettings::kResourcePath);
    ASSERT_TRUE(adjust);
    EXPECT_EQ(adjust->appToken_android, "sim-adjust-app-token");
    EXPECT_EQ(adjust->environment, "Sandbox");

    const std::optional<AppMetricaSettings> appMetrica =
        engine::Resources::Load<AppMetricaSettings>(AppMetricaSettings::kResourcePath);
    ASSERT_TRUE(appMetrica);
    EXPECT_EQ(appMetrica->apiKey_android, "sim-appmetrica-api-key");

    ASSERT_NE(AppsFlyerSettings::Instance(), nullptr);
    EXPECT_EQ(AppsFlyerSettings::Instance()->DevKey(), "sim-dev-key");
}

TEST_F(AnalyticsSettings, AppsFlyerTakesNoAppIdOnAndroid) {
    // Registered before the Instance() call that has to see it.
    engine::Resources::RegisterData(AppsFlyerSettings::kResourcePath,
                                    {{"devKey", "k"}, {"appId_iOS", "id123"}});
    const AppsFlyerSettings* settings = AppsFlyerSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // The iOS id does reach its field, so the empty AppID() comes from the choice of platform and
    // not from a failed read.
    EXPECT_EQ(settings->appId_iOS, "id123");
    EXPECT_EQ(settings->AppID(), "");
}

TEST_F(AnalyticsSettings, AFieldOfTheWrongTypeRefusesTheAsset) {
    // One mistyped field fails the whole load instead of leaving that field at a default. The
    // number in place of text shows as a null Instance(), the boolean below as an empty optional.
    engine::Resources::RegisterData(AppsFlyerSettings::kResourcePath, {{"devKey", 5}});
    EXPECT_EQ(AppsFlyerSettings::Instance(), nullptr);
    engine::Resources::RegisterData(VynFacebookSettings::kResourcePath, {{"clientToken_android", false}});
    EXPECT_FALSE(engine::Resources::Load<VynFacebookSettings>(VynFacebookSettings::kResourcePath));
}

}  // namespace
