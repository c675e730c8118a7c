// The simulated analytics SDKs' outbox: events committed before they are sent, sent in order,
// deleted only once acknowledged, tried again while the collector is down, kept for the next run
// when the program stops, and exported as JSON lines without a collector.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "World.h"
#include "platform/analytics/sim/AnalyticsOutbox.h"

namespace {

using platform::sim::AnalyticsOutbox;
using platform::sim::AnalyticsOutboxSettings;

// Polls `done` for up to 10 s (the outbox works on its own thread).
template <class Done>
bool Eventually(Done done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// A collector on loopback that refuses every batch while `down`, and acknowledges the others.
class FakeCollector {
public:
    FakeCollector() {
        server_.Post("/batch", [this](const httplib::Request& request, httplib::Response& response) {
            if (down) {
                response.status = 503;
                ++refused;
                return;
            }
            const nlohmann::json batch = nlohmann::json::parse(request.body);
            nlohmann::json acked = nlohmann::json::array();
            std::lock_guard guard(lock_);
            for (const nlohmann::json& event : batch["events"]) {
                received_.push_back(event);
                acked.push_back(event["id"]);
            }
            response.set_content(nlohmann::json{{"acked", acked}}.dump(), "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~FakeCollector() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch"; }
    std::vector<nlohmann::json> received() {
        std::lock_guard guard(lock_);
        return received_;
    }

    std::atomic<bool> down{false};
    std::atomic<int> refused{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::vector<nlohmann::json> received_;
};

AnalyticsOutboxSettings Settings(const testing_support::TempDir& dir, const std::string& collector) {
    AnalyticsOutboxSettings settings;
    settings.database = dir.path() / "sim" / "firebase.outbox.db";
    settings.service = "firebase";
    settings.collectorUrl = collector;
    settings.exportFile = dir.path() / "sim" / "firebase.events.jsonl";
    settings.batchSize = 3;
    settings.firstRetry = std::chrono::milliseconds(20);
    settings.maxRetry = std::chrono::milliseconds(80);
    return settings;
}

TEST(AnalyticsOutbox, EventsGetUniqueIdsAndReachTheCollectorOnceEachInOrder) {
    testing_support::TempDir dir;
    FakeCollector collector;
    AnalyticsOutbox outbox(Settings(dir, collector.url()));
    ASSERT_TRUE(outbox.ok());
    std::vector<std::string> ids;
    for (int i = 0; i < 7; ++i)
        ids.push_back(outbox.Add({{"name", "level_start"}, {"level", i}}));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(ids[0].rfind("firebase-", 0), 0u);
    ASSERT_TRUE(Eventually([&] { return outbox.Sent() == 7; }));
    EXPECT_EQ(outbox.Unsent(), 0u);
    const std::vector<nlohmann::json> received = collector.received();
    ASSERT_EQ(received.size(), 7u);
    for (size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i]["id"], ids[i]);
        EXPECT_EQ(received[i]["level"], static_cast<int>(i));
    }
}

// Down: the events wait in the database, through a stop of the program too, and arrive once the
// collector is back.
TEST(AnalyticsOutbox, WhileTheCollectorIsDownEventsWaitAndArriveWhenItIsBackAlsoAfterARestart) {
    testing_support::TempDir dir;
    FakeCollector collector;
    collector.down = true;
    std::vector<std::string> ids;
    {
        AnalyticsOutbox outbox(Settings(dir, collector.url()));
        for (int i = 0; i < 5; ++i)
            ids.push_back(outbox.Add({{"name", "ad_impression"}, {"n", i}}));
        outbox.Flush();
        EXPECT_EQ(outbox.Unsent(), 5u);
        ASSERT_TRUE(Eventually([&] { return collector.refused >= 3; })) << "it keeps trying";
        EXPECT_EQ(outbox.Sent(), 0u);
    }
    collector.down = false;
    AnalyticsOutbox reopened(Settings(dir, collector.url()));
    EXPECT_EQ(reopened.Unsent(), 5u) << "kept for this run";
    reopened.Add({{"name", "after_restart"}});
    ASSERT_TRUE(Eventually([&] { return reopened.Sent() == 6; }));
    std::vector<std::string> got;
    for (const nlohmann::json& event : collector.received())
        got.push_back(event["id"]);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5), ids) << "the oldest first";
}

TEST(AnalyticsOutbox, WithoutACollectorEventsAreExportedAsJsonLines) {
    testing_support::TempDir dir;
    AnalyticsOutboxSettings settings = Settings(dir, "");
    AnalyticsOutbox outbox(settings);
    const std::string id = outbox.Add({{"name", "level_complete"}, {"win", true}});
    outbox.Add({{"name", "level_start"}});
    ASSERT_TRUE(Eventually([&] { return outbox.Sent() == 2; }));
    std::ifstream in(settings.exportFile);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["id"], id);
    EXPECT_EQ(lines[0]["win"], true);
    EXPECT_EQ(outbox.Unsent(), 0u);
}

}  // namespace
