#include <gtest/gtest.h>

#include "World.h"
#include "remoteconfig/ParseRemoteData.h"
#include "remoteconfig/RemoteConfig.h"

using testing_support::World;
using vyn::api::vynfirebase::ParseRemoteData;

namespace {

TEST(ParseRemoteData, ReadsOneTextFourWays) {
    struct Case {
        const char* text;
        bool boolean;
        double number;
        std::int64_t integer;
    };
    const Case cases[] = {
        {"true", true, 0, 0},
        {" TRUE ", true, 0, 0},
        {"1", false, 1, 1},
        {"5.0", false, 5, 0},
        {"-42", false, -42, -42},
        {"9223372036854775807", false, 9.223372036854775807e18, INT64_MAX},
        {"9223372036854775808", false, 9.223372036854775808e18, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"12abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        ParseRemoteData data(c.text);
        EXPECT_EQ(data.BooleanValue(), c.boolean) << c.text;
        EXPECT_DOUBLE_EQ(data.DoubleValue(), c.number) << c.text;
        EXPECT_EQ(data.LongValue(), c.integer) << c.text;
        EXPECT_EQ(data.StringValue(), c.text);
    }
}

using RemoteDefaults = World;

TEST_F(RemoteDefaults, ReadsGiveTheDefaultsAndRequestsWaitForRemoteValues) {
    auto* remote = vyn::RemoteConfig::Instance();
    remote->AddDefault("ad_inter_force_capping", std::int32_t{90});
    remote->AddDefault("use_lock_data", false);
    remote->AddDefault("ad_test_devices_android", std::string("a,b"));
    EXPECT_EQ(remote->GetLong("ad_inter_force_capping"), 90);
    EXPECT_FALSE(remote->GetBool("use_lock_data"));
    EXPECT_EQ(remote->GetString("ad_test_devices_android"), "a,b");
    EXPECT_EQ(remote->GetLong("missing"), 0);

    bool answered = false;
    remote->GetBoolAsync("use_lock_data", [&](bool) { answered = true; });
    Step(10);
    EXPECT_FALSE(answered) << "no remote values yet";
    EXPECT_EQ(remote->waitingRequests(), 1u);
}

}  // namespace
