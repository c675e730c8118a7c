/*
 * Checks that the Firebase core switches analytics collection on, and runs the modules waiting for
 * it, once Firebase reports its dependencies resolved. Each test obtains the singleton first, then
 * drives readiness through the fixture and reads the recorded SDK calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsWorld.h"
#include "analytics/VynFirebaseCore.h"

using testing_support::AnalyticsWorld;
using vyn::api::vynfirebase::VynFirebaseCore;
using Calls = std::vector<std::string>;

namespace {

using FirebaseCore = AnalyticsWorld;

TEST_F(FirebaseCore, SwitchesAnalyticsCollectionOnOnceFirebaseIsReady) {
    std::vector<std::string> ran;
    // The callback notes whether the SDK had been called by then, so a single "on" proves both the
    // order and that it ran once.
    VynFirebaseCore::Instance()->InitModule(
        [&] { ran.push_back(sdks.firebase->calls.empty() ? "off" : "on"); });
    Step(5);
    EXPECT_TRUE(sdks.firebase->calls.empty());
    MakeFirebaseReady();
    EXPECT_EQ(sdks.firebase->calls, Calls{"SetAnalyticsCollectionEnabled true"});
    EXPECT_EQ(ran, Calls{"on"}) << "modules run after collection is on";
    EXPECT_TRUE(VynFirebaseCore::Instance()->Available());
}

TEST_F(FirebaseCore, LeavesCollectionOffWhenTheDependenciesCannotBeResolved) {
    VynFirebaseCore::Instance();
    MakeFirebaseReady(platform::firebase::DependencyStatus::UnavailableUpdating);
    EXPECT_TRUE(sdks.firebase->calls.empty());
    EXPECT_FALSE(VynFirebaseCore::Instance()->Available());
}

}  // namespace
