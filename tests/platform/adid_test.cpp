/*
 * Covers the simulated advertising id from three sides: the form of an id, the reading of
 * adid.json into settings, and requests made through the installed client. The client is shared by
 * the whole process: Install puts a device behind AdvertisingIdClient::Get, Set changes that same
 * device's answer, and the fixture removes it after a test. An id's form matters when the settings
 * file is loaded but not when a test calls Set, so the two ways in accept different ids.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "SimTest.h"
#include "platform/adid/sim/AdvertisingIdSim.h"

using platform::adid::AdvertisingIdClient;
using platform::adid::AdvertisingIdError;
using platform::sim::AdvertisingIdSim;
using platform::sim::AdvertisingIdSimSettings;
using Answer = AdvertisingIdSimSettings::Answer;

namespace {

class AdvertisingIdSimTest : public sim_test::SimTest {
protected:
    // Without this a device installed by one test would answer in the next, and the request
    // expected to throw before any Install would succeed.
    ~AdvertisingIdSimTest() override { AdvertisingIdClient::Install(nullptr); }
};

TEST_F(AdvertisingIdSimTest, OnlyTheLowerCaseGroupFormIsAWellFormedId) {
    struct Case {
        const char* id;
        bool wellFormed;
    };
    // The good form has 36 characters with hyphens at indexes 8, 13, 18 and 23. The bad ones
    // differ by upper case, missing hyphens (32 characters), 35 or 37 characters, an underscore at
    // index 23, the digit "g", or a hyphen at index 9.
    const Case cases[] = {
        {"5d2c8f1e-4b7a-4c93-9e0d-a1f36b5c7e28", true},  {"00000000-0000-0000-0000-000000000000", true},
        {"5D2C8F1E-4B7A-4C93-9E0D-A1F36B5C7E28", false}, {"5d2c8f1e4b7a4c939e0da1f36b5c7e28", false},
        {"5d2c8f1e-4b7a-4c93-9e0d-a1f36b5c7e2", false},  {"5d2c8f1e-4b7a-4c93-9e0d-a1f36b5c7e280", false},
        {"5d2c8f1e-4b7a-4c93-9e0d_a1f36b5c7e28", false}, {"5d2c8f1e-4b7a-4c93-9e0d-a1f36b5c7g28", false},
        {"5d2c8f1e--b7a-4c93-9e0d-a1f36b5c7e28", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::sim::IsWellFormedAdvertisingId(c.id), c.wellFormed) << c.id;
    // Load falls back to this id when the file's own is malformed, so it has to pass the same
    // check.
    EXPECT_TRUE(platform::sim::IsWellFormedAdvertisingId(AdvertisingIdSimSettings::kDefaultId));
}

TEST_F(AdvertisingIdSimTest, TheSettingsFileChoosesTheAnswer) {
    struct Case {
        const char* text;  // absent: no file
        Answer answer;
        std::string id;
        bool limited = false;
        std::string complaint;  // empty: none
    };
    const std::string fallback(AdvertisingIdSimSettings::kDefaultId);
    // A bad value costs only itself: the default takes its place and one problem is logged.
    const Case cases[] = {
        {nullptr, Answer::Id, fallback},
        {R"({"id": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "limitAdTrackingEnabled": true})", Answer::Id,
         "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", true},
        {R"({"answer": "empty"})", Answer::Empty, fallback},
        {R"({"answer": "fail"})", Answer::Fail, fallback},
        {R"({"id": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})", Answer::Id, fallback, false,
         R"("id" must be 8-4-4-4-12 lower-case hexadecimal digits)"},
        {R"({"id": "device-1"})", Answer::Id, fallback, false, "such as " + fallback + "; using " + fallback},
        {R"({"id": 42})", Answer::Id, fallback, false, R"("id" must be a text)"},
        {R"({"answer": "none"})", Answer::Id, fallback, false, R"("answer" must be one of id, empty, fail)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no file");
        log_.Clear();
        // Takes away the previous case's file, so that a case does not depend on its place in the
        // table.
        std::filesystem::remove(SimFile("adid.json"));
        if (c.text) WriteFile("adid.json", c.text);
        const AdvertisingIdSimSettings settings = AdvertisingIdSimSettings::Load();
        EXPECT_EQ(settings.answer, c.answer);
        EXPECT_EQ(settings.id, c.id);
        EXPECT_EQ(settings.limitAdTrackingEnabled, c.limited);
        EXPECT_EQ(Problems(), c.complaint.empty() ? 0 : 1);
        if (!c.complaint.empty()) {
            EXPECT_TRUE(log_.Contains(c.complaint)) << c.complaint;
        }
    }
}

TEST_F(AdvertisingIdSimTest, TheRequestAnswersTheIdAnEmptyOneOrFailsAndIsJournalled) {
    EXPECT_THROW(AdvertisingIdClient::Get()->GetAdvertisingIdInfo(), AdvertisingIdError)
        << "no Play services without the simulator";
    const auto device = AdvertisingIdSim::Install({});
    EXPECT_EQ(AdvertisingIdClient::Get(), device);
    const platform::adid::AdvertisingIdInfo info = AdvertisingIdClient::Get()->GetAdvertisingIdInfo();
    EXPECT_EQ(info.id, AdvertisingIdSimSettings::kDefaultId);
    EXPECT_FALSE(info.limitAdTrackingEnabled);

    // The limit flag is reported even when the id comes back empty.
    device->Set({.answer = Answer::Empty, .limitAdTrackingEnabled = true});
    const platform::adid::AdvertisingIdInfo reset = AdvertisingIdClient::Get()->GetAdvertisingIdInfo();
    EXPECT_EQ(reset.id, "");
    EXPECT_TRUE(reset.limitAdTrackingEnabled);

    device->Set({.answer = Answer::Fail});
    try {
        AdvertisingIdClient::Get()->GetAdvertisingIdInfo();
        // Reached only when nothing was thrown; without it a request that succeeds would pass
        // unnoticed.
        ADD_FAILURE() << "the request must fail";
    } catch (const AdvertisingIdError& error) {
        EXPECT_NE(std::string(error.what()).find("the simulator is set to fail"), std::string::npos)
            << error.what();
    }

    device->Set({.answer = Answer::Id, .id = "not an id"});
    EXPECT_EQ(AdvertisingIdClient::Get()->GetAdvertisingIdInfo().id, "not an id")
        << "a test may set anything";

    const auto lines = platform::sim::ReadJournal(AdvertisingIdSim::kName);
    // Five requests were made, but the first came before Install and left no line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["answer"], "id");
    EXPECT_EQ(lines[1]["answer"], "empty");
    EXPECT_EQ(lines[1]["limitAdTrackingEnabled"], true);
    EXPECT_EQ(lines[2]["answer"], "fail");
    EXPECT_EQ(lines[2]["request"], "getAdvertisingIdInfo");
}

}  // namespace
