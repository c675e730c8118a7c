#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimTest.h"
#include "TemplateServer.h"
#include "platform/firebase/sim/RemoteConfigSim.h"

using platform::firebase::remote_config::FetchResult;
using platform::firebase::remote_config::RemoteConfig;
using platform::sim::RemoteConfigSim;
using platform::sim::RemoteConfigSimSettings;
using Values = std::map<std::string, std::string>;

namespace {

using namespace std::chrono_literals;

const Values kFirst = {{"use_lock_data", "true"}, {"ad_inter_capping", "30"}};
const Values kSecond = {
    {"use_lock_data", "false"}, {"ad_inter_capping", "45"}, {"ad_banner_enable", "false"}};

std::string Json(const Values& values) {
    return nlohmann::json(values).dump();
}

class RemoteConfigSimTest : public sim_test::SimTest {
protected:
    ~RemoteConfigSimTest() override { RemoteConfig::Install(nullptr); }

    // A simulator on the test's clock that asks the test's server at every fetch.
    static RemoteConfigSimSettings Manual(std::string source) {
        return {.templateSource = std::move(source),
                .minimumFetchInterval = 0ms,
                .timeout = 2s,
                .latency = 0ms,
                .failFetches = false,
                .manual = true};
    }

    // Fetches and lets the simulator's thread run the fetch; the completion must have run once,
    // off the test's thread.
    static FetchResult Fetch(RemoteConfigSim& simulator) {
        int calls = 0;
        FetchResult result;
        std::thread::id thread;
        simulator.FetchAndActivate([&](const FetchResult& answer) {
            ++calls;
            result = answer;
            thread = std::this_thread::get_id();
        });
        simulator.Advance();
        EXPECT_EQ(calls, 1);
        EXPECT_NE(thread, std::this_thread::get_id()) << "the completion runs on the simulator's thread";
        return result;
    }

    // The last journal line without its time.
    static nlohmann::json LastFetch() {
        const auto records = platform::sim::ReadJournal(RemoteConfigSim::kName);
        if (records.empty()) return {};
        nlohmann::json record = records.back();
        record.erase("time");
        return record;
    }

    // The server answers `values` with `etag`, and a simulator fetched them.
    void Prime(const Values& values, const std::string& etag) {
        server_.Set({.status = 200, .body = Json(values), .etag = etag});
        RemoteConfigSim simulator(Manual(server_.Url()));
        ASSERT_TRUE(Fetch(simulator).succeeded);
    }

    sim_test::TemplateServer server_;
};

TEST_F(RemoteConfigSimTest, AFetchActivatesTheTemplateAndReadsFallBackToTheDefaults) {
    server_.Set({.status = 200, .body = Json(kFirst), .etag = "\"v1\""});
    const auto simulator = RemoteConfigSim::Install(Manual(server_.Url()));
    EXPECT_EQ(RemoteConfig::GetInstance(), simulator);
    simulator->SetDefaults({{"ad_inter_capping", "20"}, {"rating_popup_enable", "true"}});
    EXPECT_EQ(simulator->GetString("ad_inter_capping"), "20") << "before a fetch the default";

    const FetchResult result = Fetch(*simulator);
    EXPECT_TRUE(result.succeeded);
    EXPECT_TRUE(result.activated);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(simulator->GetString("ad_inter_capping"), "30");
    EXPECT_EQ(simulator->GetString("use_lock_data"), "true");
    EXPECT_EQ(simulator->GetString("rating_popup_enable"), "true") << "a key the template lacks";
    EXPECT_EQ(simulator->GetString("level_internet_require"), "") << "neither remote nor default";
    EXPECT_EQ(simulator->ETag(), "\"v1\"");
    EXPECT_EQ(server_.IfNoneMatchSeen(), std::vector<std::string>{""}) << "nothing stored to send";
    EXPECT_EQ(LastFetch(), (nlohmann::json{{"source", server_.Url()},
                                           {"outcome", "activated"},
                                           {"status", 200},
                                           {"etag", "\"v1\""},
                                           {"keys", 2},
                                           {"error", nullptr}}));
    EXPECT_TRUE(log_.Contains("[Sim] RemoteConfig: fetch from " + server_.Url() + ": activated, 2 keys"));
    EXPECT_EQ(Problems(), 0);
}

TEST_F(RemoteConfigSimTest, AnUnchangedTemplateComesBackAs304AndTheValuesStay) {
    server_.Set({.status = 200, .body = Json(kFirst), .etag = "\"v1\""});
    RemoteConfigSim simulator(Manual(server_.Url()));
    ASSERT_TRUE(Fetch(simulator).activated);

    // The server's body changes but its ETag does not: the simulator must not take the body.
    server_.Set({.status = 200, .body = Json(kSecond), .etag = "\"v1\""});
    const FetchResult unchanged = Fetch(simulator);
    EXPECT_TRUE(unchanged.succeeded);
    EXPECT_FALSE(unchanged.activated);
    EXPECT_EQ(simulator.ActivatedValues(), kFirst);
    EXPECT_EQ(LastFetch()["outcome"], "notModified");
    EXPECT_EQ(LastFetch()["status"], 304);
    EXPECT_EQ(LastFetch()["keys"], 2);

    server_.Set({.status = 200, .body = Json(kSecond), .etag = "\"v2\""});
    const FetchResult changed = Fetch(simulator);
    EXPECT_TRUE(changed.activated);
    EXPECT_EQ(simulator.ActivatedValues(), kSecond);
    EXPECT_EQ(simulator.ETag(), "\"v2\"");
    EXPECT_EQ(server_.IfNoneMatchSeen(), (std::vector<std::string>{"", "\"v1\"", "\"v1\""}));
}

TEST_F(RemoteConfigSimTest, AFailedFetchSaysWhereAndWhyAndKeepsTheValuesHeld) {
    struct Case {
        const char* what;
        sim_test::TemplateServer::Reply reply;  // what the test's server answers
        std::string source;                     // empty: the test's server
        std::string reason;                     // in the error
        bool asks = true;                       // the server gets a request
        bool failOnRequest = false;
        std::chrono::milliseconds timeout = 2s;
    };
    const std::string bigValue(platform::sim::kMaxTemplateBytes, 'x');
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(sim_test::TemplateServer::ClosedPort()) + "/t";
    const Case cases[] = {
        {"server error", {.status = 500, .body = "oops"}, "", "HTTP status 500"},
        {"not found", {.status = 404}, "", "HTTP status 404"},
        {"redirect", {.status = 302}, "", "HTTP status 302 (redirects are not followed)"},
        {"not JSON", {.status = 200, .body = R"({"use_lock_data": tru)"}, "", "the template is not JSON"},
        {"an array",
         {.status = 200, .body = "[1, 2]"},
         "",
         "must be a JSON object of key to text value, not an array"},
        {"a number value",
         {.status = 200, .body = R"({"use_lock_data": "true", "ad_inter_capping": 30})"},
         "",
         R"(the value of "ad_inter_capping" must be a text, not a number)"},
        {"an empty key", {.status = 200, .body = R"({"": "1"})"}, "", "the template has an empty key"},
        {"too large", {.status = 200, .body = Json({{"big", bigValue}})}, "", "larger than 1024 KiB"},
        {"time-out",
         {.status = 200, .body = Json(kSecond), .hold = true},
         "",
         "no answer within the time-out of 0.2 s",
         true,
         false,
         200ms},
        {"connection refused", {}, closed, "was refused or cannot be made", false},
        {"https", {}, "https://127.0.0.1:8787/template", "https is not wired in to the simulator", false},
        {"another scheme", {}, "ftp://127.0.0.1/template", "only http:// URLs and file paths", false},
        {"credentials",
         {},
         "http://user:secret@127.0.0.1/template",
         "a URL with credentials in it is refused",
         false},
        {"bad port",
         {},
         "http://127.0.0.1:99999/template",
         "the port must be a number from 1 to 65535",
         false},
        {"a line break",
         {},
         "http://127.0.0.1/t\r\nX-Injected: 1",
         "must not hold spaces or control characters",
         false},
        {"missing file", {}, (data_.path() / "none.json").string(), "the file does not exist", false},
        {"fail on request",
         {.status = 200, .body = Json(kSecond)},
         "",
         "the simulator is set to fail fetches",
         false,
         true},
    };
    Prime(kFirst, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.Clear();
        server_.Set(c.reply);
        const int before = server_.Requests();
        RemoteConfigSimSettings settings = Manual(c.source.empty() ? server_.Url() : c.source);
        settings.timeout = c.timeout;
        settings.failFetches = c.failOnRequest;
        RemoteConfigSim simulator(settings);
        EXPECT_EQ(simulator.ActivatedValues(), kFirst) << "the last run's values";

        const FetchResult result = Fetch(simulator);
        EXPECT_FALSE(result.succeeded);
        EXPECT_FALSE(result.activated);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        if (c.source.empty()) {
            EXPECT_EQ(result.error.rfind(server_.Url() + ": ", 0), 0u) << "names the source";
        }
        EXPECT_EQ(server_.Requests(), before + (c.asks ? 1 : 0));
        EXPECT_EQ(simulator.ActivatedValues(), kFirst);
        EXPECT_EQ(simulator.GetString("ad_inter_capping"), "30");
        const nlohmann::json line = LastFetch();
        EXPECT_EQ(line["outcome"], "failed");
        EXPECT_EQ(line["error"], result.error);
        EXPECT_EQ(line["keys"], 2);
        EXPECT_TRUE(log_.Contains("[Sim] RemoteConfig: the fetch failed: " + result.error +
                                  "; the values held stay"));
        server_.Release();
    }
}

TEST_F(RemoteConfigSimTest, WithinTheMinimumIntervalAFetchIsAnsweredFromTheCacheWithoutARequest) {
    server_.Set({.status = 200, .body = Json(kFirst), .etag = "\"v1\""});
    RemoteConfigSimSettings settings = Manual(server_.Url());
    settings.minimumFetchInterval = 12h;
    RemoteConfigSim simulator(settings);
    ASSERT_TRUE(Fetch(simulator).activated);

    server_.Set({.status = 200, .body = Json(kSecond), .etag = "\"v2\""});
    const FetchResult cached = Fetch(simulator);
    EXPECT_TRUE(cached.succeeded);
    EXPECT_FALSE(cached.activated);
    EXPECT_EQ(server_.Requests(), 1);
    EXPECT_EQ(LastFetch(), (nlohmann::json{{"source", server_.Url()},
                                           {"outcome", "cached"},
                                           {"status", nullptr},
                                           {"etag", "\"v1\""},
                                           {"keys", 2},
                                           {"error", nullptr}}));

    simulator.Advance(12h - 1s);
    EXPECT_FALSE(Fetch(simulator).activated);
    EXPECT_EQ(server_.Requests(), 1);
    simulator.Advance(1s);
    EXPECT_TRUE(Fetch(simulator).activated) << "the interval has passed";
    EXPECT_EQ(server_.IfNoneMatchSeen(), (std::vector<std::string>{"", "\"v1\""}));
    EXPECT_EQ(simulator.ActivatedValues(), kSecond);
}

TEST_F(RemoteConfigSimTest, TheValuesTheETagAndTheLastFetchOutliveARestart) {
    server_.Set({.status = 200, .body = Json(kFirst), .etag = "\"v1\""});
    RemoteConfigSimSettings settings = Manual(server_.Url());
    settings.minimumFetchInterval = 12h;
    {
        RemoteConfigSim first(settings);
        ASSERT_TRUE(Fetch(first).activated);
    }
    EXPECT_TRUE(std::filesystem::exists(RemoteConfigSim::CachePath()));
    for (const auto& entry : std::filesystem::directory_iterator(RemoteConfigSim::CachePath().parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file is left: " << entry.path();

    {
        RemoteConfigSim restarted(settings);
        EXPECT_EQ(restarted.GetString("ad_inter_capping"), "30") << "before any fetch";
        EXPECT_EQ(restarted.ETag(), "\"v1\"");
        EXPECT_FALSE(Fetch(restarted).activated);
        EXPECT_EQ(server_.Requests(), 1) << "the last fetch was a moment ago";
    }

    settings.minimumFetchInterval = 0ms;
    RemoteConfigSim eager(settings);
    const FetchResult result = Fetch(eager);
    EXPECT_TRUE(result.succeeded);
    EXPECT_FALSE(result.activated);
    EXPECT_EQ(server_.IfNoneMatchSeen(), (std::vector<std::string>{"", "\"v1\""}))
        << "the stored ETag went along";
    EXPECT_EQ(eager.ActivatedValues(), kFirst);
    EXPECT_EQ(Problems(), 0);
}

TEST_F(RemoteConfigSimTest, AFileSourceIsReadAtEveryFetchAndABadEditKeepsTheValues) {
    const std::filesystem::path file = data_.path() / "template.json";
    std::ofstream(file) << Json(kFirst);
    RemoteConfigSim simulator(Manual(file.string()));
    FetchResult result = Fetch(simulator);
    EXPECT_TRUE(result.activated);
    EXPECT_EQ(simulator.ActivatedValues(), kFirst);
    EXPECT_EQ(LastFetch()["source"], file.string());
    EXPECT_EQ(LastFetch()["status"], nullptr);

    std::ofstream(file, std::ios::trunc) << Json(kSecond);
    EXPECT_TRUE(Fetch(simulator).activated);
    EXPECT_EQ(simulator.ActivatedValues(), kSecond);

    std::ofstream(file, std::ios::trunc) << R"({"use_lock_data": true})";
    result = Fetch(simulator);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.error,
              file.string() + R"(: the value of "use_lock_data" must be a text, not a boolean)");
    EXPECT_EQ(simulator.ActivatedValues(), kSecond);
    EXPECT_EQ(server_.Requests(), 0);
}

TEST_F(RemoteConfigSimTest, TheSampleTemplateOfTheContentIsOneTheSimulatorTakes) {
    RemoteConfigSim simulator(Manual(std::string(TONKLE_CONTENT_DIR) + "/remote/template.json"));
    ASSERT_TRUE(Fetch(simulator).activated);
    EXPECT_EQ(simulator.GetString("use_lock_data"), "true");
    EXPECT_FALSE(simulator.GetString("ad_inter_capping").empty());
}

TEST(RemoteTemplateSource, URLsAndPathsReadAsTheSourceTheyName) {
    using Kind = platform::sim::TemplateSource::Kind;
    struct Case {
        std::string text;
        Kind kind;
        std::string host;
        int port;
        std::string target;  // Http: the target; File: the path
    };
    const std::string cwd = std::filesystem::current_path().string();
    const Case cases[] = {
        {"http://127.0.0.1:8787/template", Kind::Http, "127.0.0.1", 8787, "/template"},
        {"http://localhost", Kind::Http, "localhost", 80, "/"},
        {"HTTP://config.test:81?app=tonkle#top", Kind::Http, "config.test", 81, "/?app=tonkle"},
        {"http://[::1]:9000/a/b", Kind::Http, "::1", 9000, "/a/b"},
        {"file:///srv/remote/template.json", Kind::File, "", 0, "/srv/remote/template.json"},
        {"remote/../remote/template.json", Kind::File, "", 0, cwd + "/remote/template.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::sim::ParsedSource parsed = platform::sim::ParseTemplateSource(c.text);
        ASSERT_TRUE(parsed.source) << parsed.error;
        EXPECT_EQ(parsed.source->kind, c.kind);
        if (c.kind == Kind::File) {
            EXPECT_EQ(parsed.source->file, c.target);
            EXPECT_EQ(parsed.source->name, c.target);
            continue;
        }
        EXPECT_EQ(parsed.source->name, c.text);
        EXPECT_EQ(parsed.source->host, c.host);
        EXPECT_EQ(parsed.source->port, c.port);
        EXPECT_EQ(parsed.source->target, c.target);
    }
    for (const char* refused : {"http://", "http://:80/x", "http://[::1/x", "http://[::1]x/y", "http://h:/x",
                                "http://h:0/x", "http://h:80a/x", "http://h_h/x", "file://relative.json"}) {
        SCOPED_TRACE(refused);
        const platform::sim::ParsedSource parsed = platform::sim::ParseTemplateSource(refused);
        EXPECT_FALSE(parsed.source);
        EXPECT_EQ(parsed.error.rfind(refused, 0), 0u) << "names the text: " << parsed.error;
    }
}

TEST_F(RemoteConfigSimTest, ABrokenCacheIsLoggedAndTheNextGoodFetchReplacesIt) {
    const char* broken[] = {
        "{\"values\": ",
        "[]",
        R"({"source": "s", "etag": "", "fetchedAt": 1, "values": {"k": 1}})",
        R"({"source": "s", "etag": "\"a\nb\"", "fetchedAt": 1, "values": {}})",
        R"({"source": "s", "etag": "", "fetchedAt": "yesterday", "values": {}})",
        R"({"etag": "", "fetchedAt": 1, "values": {}})",
    };
    server_.Set({.status = 200, .body = Json(kFirst), .etag = "\"v1\""});
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        log_.Clear();
        std::filesystem::create_directories(RemoteConfigSim::CachePath().parent_path());
        std::ofstream(RemoteConfigSim::CachePath(), std::ios::trunc) << text;
        RemoteConfigSim simulator(Manual(server_.Url()));
        EXPECT_TRUE(simulator.ActivatedValues().empty());
        EXPECT_TRUE(log_.Contains(RemoteConfigSim::CachePath().string()));
        EXPECT_TRUE(log_.Contains("; starting without remote values"));
        EXPECT_TRUE(Fetch(simulator).activated);
    }
    log_.Clear();
    RemoteConfigSim next(Manual(server_.Url()));
    EXPECT_EQ(next.ActivatedValues(), kFirst);
    EXPECT_EQ(Problems(), 0);
}

TEST_F(RemoteConfigSimTest, ExtraLatencyHoldsTheFetchBackOnTheSimulatorsClock) {
    server_.Set({.status = 200, .body = Json(kFirst)});
    RemoteConfigSimSettings settings = Manual(server_.Url());
    settings.latency = 2s;
    RemoteConfigSim simulator(settings);
    int calls = 0;
    simulator.FetchAndActivate([&](const FetchResult&) { ++calls; });
    simulator.Advance(1999ms);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server_.Requests(), 0);
    simulator.Advance(1ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(simulator.ActivatedValues(), kFirst);
}

TEST_F(RemoteConfigSimTest, TheSettingsFileSetsTheSourceAndTheRules) {
    EXPECT_EQ(RemoteConfigSimSettings::Load().minimumFetchInterval, 12h) << "no file";
    WriteFile("remote_config.json", R"({"templateSource": "http://127.0.0.1:8787/template",
        "minimumFetchIntervalSeconds": 0, "timeoutSeconds": 0.25, "latencySeconds": 1.5, "failFetches": true})");
    RemoteConfigSimSettings read = RemoteConfigSimSettings::Load();
    EXPECT_EQ(read.templateSource, "http://127.0.0.1:8787/template");
    EXPECT_EQ(read.minimumFetchInterval, 0ms);
    EXPECT_EQ(read.timeout, 250ms);
    EXPECT_EQ(read.latency, 1500ms);
    EXPECT_TRUE(read.failFetches);
    EXPECT_EQ(Problems(), 0);

    WriteFile("remote_config.json", R"({"templateSource": 8787, "timeoutSeconds": 0, "latencySeconds": -1})");
    read = RemoteConfigSimSettings::Load();
    EXPECT_EQ(read.templateSource, "");
    EXPECT_EQ(read.timeout, 5s) << "a time-out of 0 would fail every request";
    EXPECT_EQ(read.latency, 0ms);
    EXPECT_EQ(Problems(), 3);
}

TEST_F(RemoteConfigSimTest, WithoutASourceEveryFetchFailsAndSaysHowToSetOne) {
    RemoteConfigSim simulator(Manual(""));
    EXPECT_TRUE(log_.Contains("no template source is set (templateSource in sim/remote_config.json"));
    const FetchResult result = Fetch(simulator);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.error, "no template source is set");
}

// Fetches on the simulator's own thread, in real time, against reads from the test's thread.
class RemoteConfigSimThreadTest : public RemoteConfigSimTest {
protected:
    static RemoteConfigSimSettings RealTime(std::string source) {
        RemoteConfigSimSettings settings = Manual(std::move(source));
        settings.manual = false;
        return settings;
    }
};

TEST_F(RemoteConfigSimThreadTest, ReadsOnTheMainThreadWhileFetchesCompleteOnTheSimulatorsThread) {
    const auto simulator = std::make_shared<RemoteConfigSim>(RealTime(server_.Url()));
    simulator->SetDefaults({{"round", "-1"}, {"fixed", "default"}});
    for (int round = 0; round < 8; ++round) {
        server_.Set({.status = 200, .body = Json({{"round", std::to_string(round)}, {"fixed", "remote"}})});
        std::promise<FetchResult> done;
        std::future<FetchResult> answer = done.get_future();
        simulator->FetchAndActivate([&done](const FetchResult& result) { done.set_value(result); });
        while (answer.wait_for(0ms) != std::future_status::ready) {
            const int seen = std::stoi(simulator->GetString("round"));
            ASSERT_TRUE(seen == round - 1 || seen == round) << seen;
            const Values values = simulator->ActivatedValues();
            ASSERT_TRUE(values.empty() || values.at("fixed") == "remote");
        }
        ASSERT_TRUE(answer.get().activated);
        EXPECT_EQ(simulator->GetString("round"), std::to_string(round));
    }
}

TEST_F(RemoteConfigSimThreadTest, DestroyingTheSimulatorDropsWaitingFetchesAndCutsTheOneInFlight) {
    std::atomic<int> calls = 0;
    {
        RemoteConfigSim waiting(Manual(server_.Url()));
        waiting.FetchAndActivate([&](const FetchResult&) { ++calls; });
        waiting.FetchAndActivate([&](const FetchResult&) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server_.Requests(), 0);

    server_.Set({.status = 200, .body = Json(kFirst), .hold = true});
    RemoteConfigSimSettings settings = RealTime(server_.Url());
    settings.timeout = 30s;  // far longer than the test may take: the destructor must cut it short
    auto inFlight = std::make_unique<RemoteConfigSim>(settings);
    inFlight->FetchAndActivate([&](const FetchResult&) { ++calls; });
    ASSERT_TRUE(server_.WaitForRequests(1));
    inFlight.reset();
    EXPECT_EQ(calls, 0) << "no completion after the simulator is gone";
    EXPECT_EQ(LastFetch()["error"], server_.Url() + ": the fetch was cancelled");
}

TEST_F(RemoteConfigSimThreadTest, ACompletionMayLetGoOfTheLastOwnerOfTheSimulator) {
    server_.Set({.status = 200, .body = Json(kFirst)});
    auto owner = std::make_shared<RemoteConfigSim>(RealTime(server_.Url()));
    std::promise<void> released;
    owner->FetchAndActivate([&owner, &released](const FetchResult&) {
        owner.reset();
        released.set_value();
    });
    ASSERT_EQ(released.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(owner, nullptr);
}

}  // namespace
