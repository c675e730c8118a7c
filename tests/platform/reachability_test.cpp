#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "platform/reachability/sim/ReachabilitySim.h"

using platform::NetworkReachability;
using platform::Reachability;
using platform::sim::ReachabilitySim;
using platform::sim::ReachabilitySimSettings;

namespace {

class ReachabilitySimTest : public sim_test::SimTest {
protected:
    ~ReachabilitySimTest() override { Reachability::Install(nullptr); }

    static std::vector<std::string> Journalled() {
        std::vector<std::string> states;
        for (const auto& record : platform::sim::ReadJournal(ReachabilitySim::kName))
            states.push_back(record.value("internetReachability", "?"));
        return states;
    }
};

TEST_F(ReachabilitySimTest, WithoutAnInstalledSimulatorTheDeviceIsOnItsLocalNetwork) {
    EXPECT_EQ(Reachability::Get()->InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    const auto simulator =
        ReachabilitySim::Install({.internetReachability = NetworkReachability::NotReachable});
    EXPECT_EQ(Reachability::Get(), simulator);
    EXPECT_EQ(Reachability::Get()->InternetReachability(), NetworkReachability::NotReachable);
    Reachability::Install(nullptr);
    EXPECT_EQ(Reachability::Get()->InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(ReachabilitySimTest, NamesReadBackAsTheirValues) {
    for (NetworkReachability value :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork})
        EXPECT_EQ(platform::ParseNetworkReachability(platform::ToString(value)), value);
    EXPECT_EQ(platform::ToString(NetworkReachability::NotReachable), "NotReachable");
    EXPECT_FALSE(platform::ParseNetworkReachability("notreachable"));
    EXPECT_FALSE(platform::ParseNetworkReachability(""));
}

TEST_F(ReachabilitySimTest, TheSettingsFileChoosesTheReachabilityItStartsWith) {
    struct Case {
        const char* text;  // absent: no file
        NetworkReachability expected;
        bool complains;
    };
    const Case cases[] = {
        {nullptr, NetworkReachability::ReachableViaLocalAreaNetwork, false},
        {R"({"internetReachability": "NotReachable"})", NetworkReachability::NotReachable, false},
        {R"({"internetReachability": "ReachableViaCarrierDataNetwork"})",
         NetworkReachability::ReachableViaCarrierDataNetwork, false},
        {R"({"internetReachability": "Offline"})", NetworkReachability::ReachableViaLocalAreaNetwork, true},
        {R"({"internetReachability": 0})", NetworkReachability::ReachableViaLocalAreaNetwork, true},
        {R"(internetReachability = NotReachable)", NetworkReachability::ReachableViaLocalAreaNetwork, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        log_.Clear();
        std::filesystem::remove(SimFile("reachability.json"));
        if (c.text) WriteFile("reachability.json", c.text);
        const auto simulator = ReachabilitySim::Install(ReachabilitySimSettings::Load());
        EXPECT_EQ(Reachability::Get()->InternetReachability(), c.expected);
        EXPECT_EQ(Problems() > 0, c.complains);
        EXPECT_EQ(Journalled().back(), platform::ToString(c.expected)) << "the start is journalled";
    }
}

TEST_F(ReachabilitySimTest, ATestSwitchesItAndEveryChangeIsJournalled) {
    const auto network = ReachabilitySim::Install(ReachabilitySimSettings{});
    network->SetOnline(false);
    EXPECT_EQ(Reachability::Get()->InternetReachability(), NetworkReachability::NotReachable);
    network->SetOnline(false);  // no change, no line
    network->Set(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Get()->InternetReachability(),
              NetworkReachability::ReachableViaCarrierDataNetwork);
    network->SetOnline(true);
    EXPECT_EQ(Journalled(),
              (std::vector<std::string>{"ReachableViaLocalAreaNetwork", "NotReachable",
                                        "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork"}));
}

TEST_F(ReachabilitySimTest, SwitchesFromManyThreadsAreJournalledInTheOrderTheyHappened) {
    const auto network = ReachabilitySim::Install(ReachabilitySimSettings{});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&network, t] {
            for (int i = 0; i < 200; ++i) {
                network->Set(static_cast<NetworkReachability>((t + i) % 3));
                (void)Reachability::Get()->InternetReachability();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<std::string> states = Journalled();
    ASSERT_FALSE(states.empty());
    for (size_t i = 1; i < states.size(); ++i)
        ASSERT_NE(states[i], states[i - 1]) << "line " << i + 1 << " is a change";
    EXPECT_EQ(states.back(), platform::ToString(network->InternetReachability()));
}

}  // namespace
