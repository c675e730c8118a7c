// The analytics collector: each event kept once, on disk before it is acknowledged, across
// repeated uploads and restarts of the collector; malformed batches refused with a reason.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CollectorLog.h"
#include "CollectorRoutes.h"
#include "World.h"
#include "common/LoopbackCors.h"

namespace {

using analytics_collector::BatchResult;
using analytics_collector::CollectorLog;

nlohmann::json Batch(const std::string& service, const std::vector<std::string>& ids) {
    // Declared as an array so that an empty list of ids still gives "events": [] and not null. The
    // events differ only in their id, which is what the collector tells them apart by.
    nlohmann::json events = nlohmann::json::array();
    for (const std::string& id : ids)
        events.push_back({{"id", id}, {"name", "level_start"}, {"params", {{"level", 3}}}});
    return {{"service", service}, {"events", events}};
}

// Reads the log as one JSON document per line. A blank or half-written line makes the parse throw
// and so fails the test; a file that cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(AnalyticsCollector, KeepsEachEventOnceAcrossRepeatedUploadsAndRestarts) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "events.jsonl").string();
    {
        // The inner scope destroys this log before a second one opens the same path, which stands
        // for a restart of the collector.
        CollectorLog log(path);
        ASSERT_TRUE(log.ok());
        const BatchResult first = log.Accept(Batch("firebase", {"a", "b", "b"}));
        EXPECT_EQ(first.stored, 2u);
        EXPECT_EQ(first.repeats, 1u) << "a repeat within the batch";
        // All three entries are acknowledged, the repeated one included, since a sender could
        // otherwise go on uploading an event that is already kept. The repeat is listed ahead of
        // the two newly stored ids.
        EXPECT_EQ(first.acked, (std::vector<std::string>{"b", "a", "b"}));
        const BatchResult again = log.Accept(Batch("firebase", {"b", "c"}));
        EXPECT_EQ(again.stored, 1u);
        EXPECT_EQ(again.repeats, 1u);
    }
    CollectorLog restarted(path);
    // The three are a, b and c: two stored from the first batch and one from the second.
    EXPECT_EQ(restarted.size(), 3u) << "the ids on disk are known again";
    // The id "a" was first sent under firebase, yet it counts as a repeat under appsflyer: ids are
    // unique across services. Only "d" is added, which makes four lines, and "a" keeps its first
    // service.
    const BatchResult after = restarted.Accept(Batch("appsflyer", {"a", "d"}));
    EXPECT_EQ(after.stored, 1u);
    const std::vector<nlohmann::json> lines = Lines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["id"], "a");
    EXPECT_EQ(lines[0]["service"], "firebase");
    EXPECT_EQ(lines[0]["params"]["level"], 3);
    EXPECT_EQ(lines[3]["id"], "d");
    EXPECT_EQ(lines[3]["service"], "appsflyer");
}

TEST(AnalyticsCollector, RefusesMalformedBatchesWholeAndEventsWithoutAnIdAlone) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "events.jsonl").string();
    CollectorLog log(path);
    // In order: not an object, no service, an empty service, and events that are not an array.
    const nlohmann::json malformed[] = {
        nlohmann::json::array(),
        {{"events", nlohmann::json::array()}},
        {{"service", ""}, {"events", nlohmann::json::array()}},
        {{"service", "firebase"}, {"events", "x"}},
    };
    for (const nlohmann::json& batch : malformed)
        EXPECT_THROW(log.Accept(batch), std::invalid_argument) << batch.dump();
    // One good event stands beside one with no id and one with an empty id. The good one is stored
    // and acknowledged, and the other two are each reported as a problem.
    nlohmann::json batch = Batch("bytebrew", {"e"});
    batch["events"].push_back({{"name", "no_id"}});
    batch["events"].push_back({{"id", ""}});
    const BatchResult result = log.Accept(batch);
    EXPECT_EQ(result.acked, std::vector<std::string>{"e"});
    EXPECT_EQ(result.problems.size(), 2u);
    // The single line is "e", which also shows that the four refused batches left nothing in the
    // file.
    EXPECT_EQ(Lines(path).size(), 1u);
}

TEST(AnalyticsCollector, AnswersOverHttpWithTheAcknowledgedIdsOrTheReason) {
    testing_support::TempDir dir;
    CollectorLog log((dir.path() / "events.jsonl").string());
    httplib::Server server;
    int batches = 0;
    analytics_collector::AddRoutes(server, log,
                                   [&batches](const std::string&, const BatchResult&) { ++batches; });
    // The port is bound before the serving thread starts, so its number is known here and tests
    // running side by side do not compete for a fixed one.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&server] { server.listen_after_bind(); });
    // Waits until the server loop is running, so that the requests, and later stop(), meet a live
    // server.
    while (!server.is_running())
        std::this_thread::yield();

    httplib::Client client("127.0.0.1", port);
    const auto sent = client.Post(analytics_collector::kBatchPath, Batch("facebook", {"x", "y"}).dump(),
                                  "application/json");
    // The result is false when no answer arrived at all, and it must be checked before the status
    // or the body is read.
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    EXPECT_EQ(nlohmann::json::parse(sent->body)["acked"], (std::vector<std::string>{"x", "y"}));
    const auto bad = client.Post(analytics_collector::kBatchPath, "not json", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_NE(bad->body.find("not a JSON object"), std::string::npos);
    const auto health = client.Get(analytics_collector::kHealthPath);
    ASSERT_TRUE(health);
    // Only x and y count; the body that was not JSON added nothing.
    EXPECT_EQ(nlohmann::json::parse(health->body)["stored"], 2);
    // The callback ran for the accepted batch and not for the refused one.
    EXPECT_EQ(batches, 1);

    // Stopping makes listen_after_bind return, and without that the join would wait for ever.
    server.stop();
    serving.join();
}

TEST(LoopbackCors, OnlyPagesOnThisMachineAreLetIn) {
    // An allowed origin is http with exactly one of the two loopback hosts, alone or with a port.
    // The hosts that merely begin with a loopback name show that comparing a prefix is not enough.
    // A colon needs digits after it, so an empty port, "80a" and the seven digits of 1234567 are
    // refused. Browsers send "null" for a page without an origin of its own.
    const struct {
        const char* origin;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8080", true},
        {"http://localhost:5173", true},
        {"http://127.0.0.1", true},
        {"http://localhost", true},
        {"", false},
        {"null", false},
        {"https://127.0.0.1:8080", false},
        {"http://127.0.0.1.evil.example", false},
        {"http://localhost.evil", false},
        {"http://127.0.0.1:", false},
        {"http://127.0.0.1:80a", false},
        {"http://127.0.0.1:1234567", false},
        {"http://example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools::IsLoopbackOrigin(c.origin), c.allowed) << c.origin;
}

TEST(LoopbackCors, ACollectorAnswersAPagesPreflightAndItsBatchButNotAForeignPage) {
    testing_support::TempDir dir;
    CollectorLog log((dir.path() / "events.jsonl").string());
    httplib::Server server;
    // The callback is optional: with none, batches are still accepted and answered.
    analytics_collector::AddRoutes(server, log, nullptr);
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();
    httplib::Client client("127.0.0.1", port);

    // A browser sends such an OPTIONS request by itself before a JSON post to another origin. The
    // client here does not, so the test writes the headers out.
    const httplib::Headers page = {{"Origin", "http://127.0.0.1:8080"},
                                   {"Access-Control-Request-Method", "POST"},
                                   {"Access-Control-Request-Headers", "content-type"}};
    const auto preflight = client.Options(analytics_collector::kBatchPath, page);
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    // The answer names the page's own origin, port included, rather than a wildcard.
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
    // The post needs the header as well: a browser checks it again on the real answer, whatever
    // the preflight said.
    const auto sent = client.Post(analytics_collector::kBatchPath, {{"Origin", "http://127.0.0.1:8080"}},
                                  Batch("firebase", {"p"}).dump(), "application/json");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    EXPECT_EQ(sent->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");

    const httplib::Headers foreign = {{"Origin", "http://example.com"},
                                      {"Access-Control-Request-Method", "POST"}};
    // For a foreign origin the preflight fails twice over, by its status and by the missing
    // header, so a browser does not go on to send the JSON post.
    const auto refused = client.Options(analytics_collector::kBatchPath, foreign);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_FALSE(refused->has_header("Access-Control-Allow-Origin"));
    // Sent without a preflight, as a client other than a browser could do. The check is on the
    // header alone, which decides whether a page may read the answer.
    const auto plain = client.Post(analytics_collector::kBatchPath, {{"Origin", "http://example.com"}},
                                   Batch("firebase", {"q"}).dump(), "application/json");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Access-Control-Allow-Origin"))
        << "a browser keeps the answer from the page";

    server.stop();
    serving.join();
}

}  // namespace
