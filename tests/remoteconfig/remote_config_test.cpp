/*
 * Checks how remote configuration values are parsed, where they come from and when callers get
 * them. Reads give the registered defaults until Firebase reports itself ready and the fetch
 * completes; afterwards the service's texts are parsed anew for each type asked for. Asynchronous
 * requests wait for that moment and are then answered on the main thread in a later frame.
 * Firebase doubles let a test decide when each stage happens, and Step runs the frames in between.
 * The last tests race requests against a completing fetch and check the names of the keys.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>
#include <vector>

#include "FakeFirebase.h"
#include "World.h"
#include "analytics/VynFirebaseCore.h"
#include "core/VynConfig.h"
#include "engine/core/MainThread.h"
#include "remoteconfig/ParseRemoteData.h"
#include "remoteconfig/RemoteConfig.h"
#include "remoteconfig/RemoteKey.h"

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
    // The type asked for decides, and a text that does not fit gives false or 0. Only the word
    // "true" is a true flag, in any case and with spaces around it, so "1" is not. "5.0" is a
    // number but no integer, and "12abc" is neither, as the whole text must parse. One above
    // INT64_MAX gives 0 instead of being clamped.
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
        // The text comes back exactly as given, including the spaces that the boolean reading
        // skips.
        EXPECT_EQ(data.StringValue(), c.text);
    }
}

using RemoteDefaults = World;

TEST_F(RemoteDefaults, ReadsGiveTheDefaultsAndRequestsWaitForRemoteValues) {
    auto* remote = vyn::RemoteConfig::Instance();
    // Registered as 32 bits and read back through GetLong: integer defaults of either width serve
    // the same getter.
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
    // The request is kept, not dropped or answered from the default, even though a default for
    // that key exists.
    EXPECT_EQ(remote->waitingRequests(), 1u);
}

// Remote configuration with the Firebase doubles: the test says when Firebase is ready and when
// the fetch completes.
class Remote : public World {
protected:
    // The tests below look for [FIREBASE] log lines, so logging is switched on for each of them.
    Remote() { vyn::VynConfig::SetLogEnable(true); }
    vyn::RemoteConfig& remote() { return *vyn::RemoteConfig::Instance(); }
    testing_support::FakeFirebase firebase;
};

TEST_F(Remote, TheFirstRegistrationWinsAndDefaultsAreReadByTheirType) {
    remote().AddDefault("capping", std::int64_t{5});
    // Ignored without an error or a log line, so the order of registration matters when two places
    // name the same key.
    remote().AddDefault("capping", std::int64_t{7});
    remote().AddDefault("narrow", std::int32_t{90});
    remote().AddDefault("flag_as_text", std::string("true"));
    remote().AddDefault("half", 0.5f);
    EXPECT_EQ(remote().GetLong("capping"), 5);
    EXPECT_EQ(log_.Count("[FIREBASE-Remote] Add Default capping=5"), 1);
    EXPECT_FALSE(log_.Contains("capping=7"));
    EXPECT_EQ(remote().GetLong("narrow"), 90);
    // Before remote values arrive a default is read only as the type it was registered with.
    // Afterwards it has become text and is parsed, so the same key turns from false to true below.
    EXPECT_FALSE(remote().GetBool("flag_as_text")) << "a text default is no flag before remote values";
    EXPECT_EQ(remote().GetString("flag_as_text"), "true");
    EXPECT_DOUBLE_EQ(remote().GetDouble("half"), 0.5);
    EXPECT_EQ(remote().GetLong("half"), 0) << "a float default is no integer";
    EXPECT_TRUE(log_.Contains("[FIREBASE-Remote] Get default key=capping, value=[5]"));

    firebase.MakeRemoteAvailable(host());
    ASSERT_TRUE(remote().available());
    EXPECT_TRUE(remote().GetBool("flag_as_text")) << "the service parses the pushed text";
    EXPECT_EQ(remote().GetLong("capping"), 5);
    EXPECT_EQ(remote().GetLong("narrow"), 90);
    remote().AddDefault("late", std::int64_t{3});  // pushed at once once remote values are there
    // No further fetch is needed, and the double receives the default as the text "3".
    EXPECT_EQ(remote().GetLong("late"), 3);
    EXPECT_EQ(firebase.remote->defaults().at("late"), "3");
}

TEST_F(Remote, RemoteValuesAreReadAsTheirTextSays) {
    firebase.remote->SetRemote({{"one", "1"}, {"upper", "TRUE"}, {"five", "5.0"}, {"list", " a,b "}});
    // The default is true but the remote "1" wins, and as "1" is no true flag the read gives
    // false. A remote value that cannot be parsed does not fall back to the default.
    remote().AddDefault("one", true);
    firebase.MakeRemoteAvailable(host());
    EXPECT_FALSE(remote().GetBool("one")) << "1 is no flag";
    EXPECT_EQ(remote().GetLong("one"), 1);
    EXPECT_TRUE(remote().GetBool("upper"));
    EXPECT_EQ(remote().GetLong("five"), 0);
    EXPECT_DOUBLE_EQ(remote().GetDouble("five"), 5);
    EXPECT_EQ(remote().GetString("list"), " a,b ");
    // A key with neither a remote value nor a default reads as an empty text or 0, not as an
    // error.
    EXPECT_EQ(remote().GetString("nothing"), "");
    EXPECT_EQ(remote().GetLong("nothing"), 0);
    EXPECT_TRUE(log_.Contains("[FIREBASE-Remote] Get remote key =five, value=[5.0]"));
    // A namespace changes the log line, not the value.
    EXPECT_DOUBLE_EQ(remote().GetDouble("five", "other"), 5);
    EXPECT_TRUE(log_.Contains("[FIREBASE-Remote] Get remote key=five, namespace=other, value=[5.0]"));
}

TEST_F(Remote, AnAsynchronousRequestIsAnsweredOnceOnTheMainThreadNeverInsideTheCall) {
    firebase.remote->SetRemote({{"level", "12"}});
    std::vector<std::int64_t> early, late;
    bool onMain = true;
    remote().GetLongAsync("level", [&](std::int64_t v) {
        onMain = onMain && engine::MainThread::IsCurrent();
        early.push_back(v);
    });
    Step(5);
    EXPECT_TRUE(early.empty());
    firebase.app->Answer(platform::firebase::DependencyStatus::Available);
    // Lets the ready answer reach the configuration so that the fetch starts; CompleteFetch below
    // needs one under way.
    Step(3);
    EXPECT_TRUE(early.empty()) << "no answer before the fetch completes";
    ASSERT_TRUE(firebase.remote->CompleteFetch(true));
    // Checked before any further frame: CompleteFetch has returned, but the callback must not have
    // run inside it.
    EXPECT_TRUE(early.empty()) << "the completion only hands the answer to the main thread";
    Step(3);
    EXPECT_EQ(early, (std::vector<std::int64_t>{12}));

    // Remote values are there by now, yet the answer still takes a frame. Callers can rely on one
    // order: the call returns first, the callback runs later.
    remote().GetLongAsync("level", [&](std::int64_t v) { late.push_back(v); });
    EXPECT_TRUE(late.empty()) << "never inside the call";
    Step(3);
    EXPECT_EQ(late, (std::vector<std::int64_t>{12}));
    // Extra frames would bring out a second answer to either request.
    Step(10);
    EXPECT_EQ(early.size(), 1u);
    EXPECT_EQ(late.size(), 1u);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(firebase.remote->fetches(), 1) << "fetched once per run";
}

TEST_F(Remote, AFailedFetchStillAnswersEveryWaitingRequestFromTheDefaults) {
    remote().AddDefault("capping", std::int64_t{30});
    int answers = 0;
    // Starts at a value that is neither the default nor the 0 of a missing key, so 30 can only
    // come from the registered default.
    std::int64_t seen = -1;
    for (int i = 0; i < 3; ++i)
        remote().GetLongAsync("capping", [&](std::int64_t v) {
            ++answers;
            seen = v;
        });
    // A failed fetch also ends the waiting: callers get the defaults instead of hanging until a
    // later success. The completion line is logged in this case too.
    firebase.MakeRemoteAvailable(host(), /*fetchSucceeds=*/false);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(seen, 30);
    EXPECT_TRUE(log_.Contains("[FIREBASE-Remote] Fetch Completed."));
}

TEST_F(Remote, WithoutAReadyFirebaseNothingIsFetchedAndRequestsWait) {
    bool answered = false;
    remote().GetBoolAsync("flag", [&](bool) { answered = true; });
    // Unlike a failed fetch, missing dependencies mean that no fetch ever starts. Nothing
    // completes, so the request stays unanswered and has no default to fall back on here.
    firebase.app->Answer(platform::firebase::DependencyStatus::UnavailableMissing);
    Step(10);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(remote().available());
    EXPECT_EQ(firebase.remote->fetches(), 0);
    EXPECT_FALSE(vyn::api::vynfirebase::VynFirebaseCore::Instance()->Available());
    EXPECT_TRUE(log_.Contains(
        "[FIREBASE] Could not resolve all Firebase dependencies: kDependencyStatusUnavailableMissing"));
}

TEST_F(Remote, AModuleHandedToAReadyCoreRunsOnALaterFrame) {
    auto* core = vyn::api::vynfirebase::VynFirebaseCore::Instance();
    std::vector<std::string> ran;
    // Handed over before the core is ready, so it is held until the dependencies are reported
    // available.
    core->InitModule([&] { ran.push_back("queued"); });
    core->InitModule(nullptr);  // nothing for none
    firebase.app->Answer(platform::firebase::DependencyStatus::Available);
    Step(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"queued"}));
    // The core is ready now, but the module is still put off to a later frame, so a caller never
    // sees it run in the middle of its own call.
    core->InitModule([&] { ran.push_back("later"); });
    EXPECT_EQ(ran.size(), 1u) << "not inside the call";
    Step(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "later"}));
    EXPECT_EQ(log_.Count("[FIREBASE] OnFirebaseAvailable"), 1);
}

// A request made while the fetch's completion runs on the SDK's thread is either taken with the
// others or scheduled at once: over many rounds, every request is answered exactly once.
TEST_F(Remote, ThreadHandOverNeverLosesARequestMadeWhileTheFetchCompletes) {
    constexpr int kRounds = 2000;
    constexpr int kRequests = 40;
    for (int round = 0; round < kRounds; ++round) {
        {
            // Each round needs its own doubles because a fetch happens once per run, and the race
            // lies in its completion.
            testing_support::FakeFirebase local;
            auto& config = *vyn::RemoteConfig::Instance();
            local.app->Answer(platform::firebase::DependencyStatus::Available);
            // Lets the fetch start. The check below makes sure of it, as without a running fetch
            // the round would test no race.
            Step(2);
            ASSERT_EQ(local.remote->fetches(), 1) << round;
            // Holds the completing thread in a loop until the requests are about to begin, so that
            // its work overlaps with them and is not delayed by the start of the thread.
            std::atomic<bool> go{false};
            std::thread completer([&] {
                while (!go.load())
                    std::this_thread::yield();
                local.remote->CompleteFetch(true);
            });
            // Needs no atomic: the answers run inside Step on this thread, not on the completing
            // one.
            int answers = 0;
            go = true;
            for (int i = 0; i < kRequests; ++i)
                config.GetLongAsync("k", [&](std::int64_t) { ++answers; });
            // The completion has to be over before the frames are run, or a request it hands over
            // late could miss them and be counted as lost.
            completer.join();
            Step(kRequests + 3);  // the scheduler runs one task a frame
            ASSERT_EQ(answers, kRequests) << "round " << round;
        }
        // Comes after the inner scope, when the round's doubles are gone. The next round fetches
        // the configuration instance again rather than keep a reference across the restart.
        Restart();
    }
}

TEST_F(Remote, TheKeyAssetNamesEveryKeyByItsFieldUnlessTheAssetRenamesIt) {
    const vyn::RemoteKey* keys = vyn::RemoteKey::Instance();
    ASSERT_NE(keys, nullptr);
    // The table pairs each name with a pointer to its member, so the loop covers a new key as soon
    // as it is added there.
    for (const auto& [name, field] : vyn::RemoteKey::kFields)
        EXPECT_EQ(keys->*field, name);
    vyn::RemoteKey renamed;
    // Only the keys present in the JSON change, so debug_devices keeps its own name as the
    // default.
    from_json(nlohmann::json{{"ad_inter_capping", "inter_cap_v2"}}, renamed);
    EXPECT_EQ(renamed.ad_inter_capping, "inter_cap_v2");
    EXPECT_EQ(renamed.debug_devices, "debug_devices");
    // A key name must be text. The library's own type error does not derive from
    // std::runtime_error, so from_json has to report the wrong type itself.
    EXPECT_THROW(from_json(nlohmann::json{{"debug_devices", 3}}, renamed), std::runtime_error);
}

}  // namespace
