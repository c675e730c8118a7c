// The simulated analytics SDKs' outbox: events committed before they are sent, sent in order,
// deleted only once acknowledged, tried again while the collector is down, kept for the next run
// when the program stops, and exported as JSON lines without a collector; events written through
// an entry read back as JSON with their types, a held outbox sends once released, and a caller
// that outruns the outbox's thread has its events dropped and counted instead of filling memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "World.h"
#include "engine/core/LogCapture.h"
#include "platform/analytics/sim/AnalyticsOutbox.h"

namespace {

using platform::sim::AnalyticsKind;
using platform::sim::AnalyticsOutbox;
using platform::sim::AnalyticsOutboxSettings;

// Polls `done` for up to 10 s (the outbox works on its own thread).
template <class Done>
bool Eventually(Done done) {
    // 1000 rounds of 10 ms. The condition is asked once more after the loop, so it has to stay
    // true once reached.
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// A collector on loopback that refuses every batch while `down`, and acknowledges the others.
class FakeCollector {
public:
    // Returns with the port known and the server running, so url() is valid and an outbox made
    // next finds the collector listening.
    FakeCollector() {
        server_.Post("/batch", [this](const httplib::Request& request, httplib::Response& response) {
            // A refused batch is counted in `refused` only, and its events are neither stored nor
            // acknowledged.
            if (down) {
                response.status = 503;
                ++refused;
                return;
            }
            {
                // Stalled: the outbox's thread waits in its upload until the test lets it go.
                std::unique_lock guard(lock_);
                // Counted before the wait, so a test can see that a batch has arrived while it is
                // still being held.
                ++uploads;
                // The wait gives up the lock while it sleeps; otherwise EndStall could never take
                // it to clear the flag.
                stallEnded_.wait(guard, [this] { return !stalled_; });
            }
            const nlohmann::json batch = nlohmann::json::parse(request.body);
            nlohmann::json acked = nlohmann::json::array();
            std::lock_guard guard(lock_);
            for (const nlohmann::json& event : batch["events"]) {
                // Stored without looking for duplicates: an event sent twice shows up twice, which
                // is what lets the tests check "once each" by the size of the list.
                received_.push_back(event);
                acked.push_back(event["id"]);
            }
            response.set_content(nlohmann::json{{"acked", acked}}.dump(), "application/json");
        });
        // Binding before the thread starts lets the system choose a free port and makes it known
        // here, so tests running side by side do not collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~FakeCollector() {
        // Has to come first: a handler still waiting in a stall would never finish, and the join
        // below would hang.
        EndStall();
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/batch"; }
    std::vector<nlohmann::json> received() {
        // Hands out a copy made under the lock, since the server's threads may still be appending.
        std::lock_guard guard(lock_);
        return received_;
    }

    void Stall() {
        std::lock_guard guard(lock_);
        stalled_ = true;
    }
    void EndStall() {
        {
            // The flag changes under the lock the handler waits with, so the wake-up cannot fall
            // between its check and its sleep.
            std::lock_guard guard(lock_);
            stalled_ = false;
        }
        stallEnded_.notify_all();
    }

    // Atomic because the test's thread sets or reads these while the server's threads handle
    // requests.
    std::atomic<bool> down{false};
    std::atomic<int> refused{0};
    std::atomic<int> uploads{0};  // batches it took, stalled or not

private:
    httplib::Server server_;
    int port_ = 0;
    // Joined in the destructor's body, before members are destroyed, so the lock and the list
    // declared below outlive the handlers that use them.
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable stallEnded_;
    bool stalled_ = false;
    std::vector<nlohmann::json> received_;
};

// The paths depend on `dir` alone, so a second outbox made with the same directory opens the first
// one's database. An empty `collector` selects the export file. Batches of 3 split the tests' five
// to seven events over several uploads, and the retry times of 20 to 80 ms let several attempts
// fit well within Eventually's 10 s.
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
    // rfind with position 0 can match only at the start, so 0 means the id begins with the
    // service's name.
    EXPECT_EQ(ids[0].rfind("firebase-", 0), 0u);
    ASSERT_TRUE(Eventually([&] { return outbox.Sent() == 7; }));
    EXPECT_EQ(outbox.Unsent(), 0u);
    const std::vector<nlohmann::json> received = collector.received();
    // Exactly seven also shows that no event was sent twice; the size is asserted first because
    // the loop indexes `ids` with it.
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
    // Set before the outbox exists, so that not even its first upload gets through.
    collector.down = true;
    std::vector<std::string> ids;
    {
        // The end of this block destroys the outbox, which stands for the program stopping with
        // events still unsent.
        AnalyticsOutbox outbox(Settings(dir, collector.url()));
        for (int i = 0; i < 5; ++i)
            ids.push_back(outbox.Add({{"name", "ad_impression"}, {"n", i}}));
        // Returns although the collector refuses everything: it waits for the events to be
        // committed, not for them to be sent.
        outbox.Flush();
        EXPECT_EQ(outbox.Unsent(), 5u);
        ASSERT_TRUE(Eventually([&] { return collector.refused >= 3; })) << "it keeps trying";
        EXPECT_EQ(outbox.Sent(), 0u);
    }
    collector.down = false;
    AnalyticsOutbox reopened(Settings(dir, collector.url()));
    EXPECT_EQ(reopened.Unsent(), 5u) << "kept for this run";
    reopened.Add({{"name", "after_restart"}});
    // Five events of the earlier run and one of this run: Sent() counts what this outbox
    // delivered, whoever wrote it.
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
    // Without a collector an event counts as sent once it is exported, so the file can be read
    // after this.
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

// The lines of the export file, as written.
std::vector<std::string> ExportedLines(const AnalyticsOutboxSettings& settings) {
    std::ifstream in(settings.exportFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(AnalyticsOutbox, AnEntrysValuesReadBackAsJsonWithTheirTypesAndTextsEscaped) {
    testing_support::TempDir dir;
    const AnalyticsOutboxSettings settings = Settings(dir, "");
    {
        AnalyticsOutbox outbox(settings);
        // No call ends an entry: it is complete when the statement is over, as the bare Begin of
        // the activation below shows. Field writes at the top level, and Param into the nested
        // object that Params opens. The values sit at the edges of their types: a text with a
        // quote, a backslash and control characters, bytes that are not valid UTF-8, an integer
        // beyond 32 bits, and one beyond the signed 64-bit range.
        outbox.Begin(AnalyticsKind::Event, "level_start")
            .Field("valueToSum", 3.0f)
            .Params()
            .Param("text", std::string_view("say \"hi\"\\\n\x01\t"))
            .Param("broken", std::string_view("a\xff\xc3z"))
            .Param("accent", std::string_view("\xc3\xa9t\xc3\xa9"))
            .Param("flag", true)
            .Param("int32", std::int32_t(-3))
            .Param("int64", std::int64_t(1) << 40)
            .Param("uint64", std::numeric_limits<std::uint64_t>::max())
            .Param("float", 0.1f)
            .Param("double", 3.0);
        outbox.Begin(AnalyticsKind::ActivateApp);
        outbox.Begin(AnalyticsKind::Event, "empty").Params();
        ASSERT_TRUE(Eventually([&] { return outbox.Sent() == 3; }));
    }
    // Read after the block has closed the outbox, so nothing is writing to the file any more.
    const std::vector<std::string> lines = ExportedLines(settings);
    ASSERT_EQ(lines.size(), 3u);
    // The text itself: how each value is spelled, in the order written.
    const std::string start =
        R"({"kind":"event","name":"level_start","valueToSum":3.0,"params":{"text":"say \"hi\"\\\n\u0001\t",)"
        "\"broken\":\"a\xef\xbf\xbd\xef\xbf\xbdz\",\"accent\":\"\xc3\xa9t\xc3\xa9\","
        R"("flag":true,"int32":-3,"int64":1099511627776,"uint64":18446744073709551615,"float":0.1,"double":3.0},"time":")";
    // The compared part stops at the opening quote of the time, because the time and the id differ
    // from run to run. Within it, the two broken bytes \xff and \xc3 each become one replacement
    // character (\xef\xbf\xbd), 1 << 40 is spelled 1099511627776, and 0.1f stays 0.1 instead of
    // showing the digits of its conversion to double.
    EXPECT_EQ(lines[0].substr(0, start.size()), start);
    const nlohmann::json first = nlohmann::json::parse(lines[0]);
    // The spelling "3.0" matters here: written as "3" the value would be read back as an integer.
    EXPECT_TRUE(first["valueToSum"].is_number_float());
    EXPECT_TRUE(first["params"]["double"].is_number_float());
    EXPECT_TRUE(first["params"]["uint64"].is_number_unsigned());
    EXPECT_EQ(first["params"]["text"], "say \"hi\"\\\n\x01\t");
    EXPECT_EQ(first["id"].get<std::string>().rfind("firebase-", 0), 0u);
    EXPECT_TRUE(first["time"].get<std::string>().ends_with("Z"));
    const nlohmann::json activation = nlohmann::json::parse(lines[1]);
    // The kind, the id and the time: an entry without a name or parameters writes no empty keys
    // for them.
    EXPECT_EQ(activation.size(), 3u) << activation.dump();
    EXPECT_EQ(activation["kind"], "activateApp");
    // Calling Params without adding any still writes an object, here {}.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["params"], nlohmann::json::object());
}

TEST(AnalyticsOutbox, EntriesAndAddedEventsKeepOneOrderAndUniqueIds) {
    testing_support::TempDir dir;
    const AnalyticsOutboxSettings settings = Settings(dir, "");
    std::vector<std::string> added;
    {
        AnalyticsOutbox outbox(settings);
        // Alternates the two ways of writing, so an event of one kind overtaking the other would
        // show in the order of the names.
        for (int i = 0; i < 3; ++i) {
            outbox.Begin(AnalyticsKind::Event, "entry_" + std::to_string(i));
            added.push_back(outbox.Add({{"name", "added_" + std::to_string(i)}}));
        }
        ASSERT_TRUE(Eventually([&] { return outbox.Sent() == 6; }));
    }
    std::vector<std::string> names;
    std::set<std::string> ids;
    for (const std::string& line : ExportedLines(settings)) {
        const nlohmann::json event = nlohmann::json::parse(line);
        names.push_back(event["name"]);
        ids.insert(event["id"].get<std::string>());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"entry_0", "added_0", "entry_1", "added_1", "entry_2", "added_2"}));
    EXPECT_EQ(ids.size(), 6u);
    // The id Add returned is the one written with the event, so a caller can find its event by it.
    for (const std::string& id : added)
        EXPECT_EQ(ids.count(id), 1u);
}

TEST(AnalyticsOutbox, AHeldOutboxCommitsWhatItIsGivenAndSendsItInOrderOnceReleased) {
    testing_support::TempDir dir;
    FakeCollector collector;
    AnalyticsOutboxSettings settings = Settings(dir, collector.url());
    // Holding stops the sending only; events are still taken and committed, as the two counts
    // after the Flush show.
    settings.held = true;
    AnalyticsOutbox outbox(settings);
    for (int i = 0; i < 5; ++i)
        outbox.Begin(AnalyticsKind::Event, "held").Field("n", std::int32_t(i));
    outbox.Flush();
    EXPECT_EQ(outbox.Committed(), 5u);
    EXPECT_EQ(outbox.Unsent(), 5u);
    outbox.Release();
    // Written after the release, while the held ones may still be on their way, and yet it must
    // arrive last: n runs from 0 to 5, equal to the index.
    outbox.Begin(AnalyticsKind::Event, "after").Field("n", std::int32_t(5));
    ASSERT_TRUE(Eventually([&] { return outbox.Sent() == 6; }));
    const std::vector<nlohmann::json> received = collector.received();
    ASSERT_EQ(received.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(received[i]["n"], i);
}

// The collector stalls the outbox's thread in an upload, so that what the caller writes meanwhile
// piles up in the hand-off.
TEST(AnalyticsOutbox, ACallerThatOutrunsTheOutboxsThreadHasItsEventsDroppedAndCounted) {
    testing_support::TempDir dir;
    engine::LogCapture log;
    FakeCollector collector;
    AnalyticsOutboxSettings settings = Settings(dir, collector.url());
    settings.maxHandOffBytes = 1000;
    AnalyticsOutbox outbox(settings);
    // Before the first event, so that its upload is the one caught.
    collector.Stall();
    outbox.Begin(AnalyticsKind::Event, "first");
    // From here the outbox's thread is stuck in the upload and cannot empty the hand-off, which
    // makes the overflow certain and not a matter of timing.
    ASSERT_TRUE(Eventually([&] { return collector.uploads == 1; }));
    for (int i = 0; i < 100; ++i)
        outbox.Begin(AnalyticsKind::Event, "while_stalled").Params().Param("n", std::int32_t(i));
    // The name alone is 13 characters, so 100 events need more than 1300 bytes and cannot all fit
    // in 1000. Read before the stall ends, to have a fixed number for the sums below.
    const std::size_t dropped = outbox.Dropped();
    EXPECT_GT(dropped, 0u);
    EXPECT_LT(dropped, 100u) << "the first ones fit";
    EXPECT_EQ(
        log.Count(
            "[Sim] analytics outbox of firebase: 1000 bytes of events wait for its thread; later events are "
            "dropped until it catches up"),
        1)
        << "one warning for the whole overflow";
    collector.EndStall();
    outbox.Flush();
    // "first" and those of the hundred that were kept: with 90 dropped, 1 + 100 - 90 = 11.
    EXPECT_EQ(outbox.Committed(), 1 + 100 - dropped);
    // Once the thread has caught up, events are accepted again: Committed grows by one and Dropped
    // stays as it was.
    outbox.Begin(AnalyticsKind::Event, "caught_up");
    outbox.Flush();
    EXPECT_EQ(outbox.Committed(), 2 + 100 - dropped);
    EXPECT_EQ(outbox.Dropped(), dropped);
    ASSERT_TRUE(Eventually([&] { return outbox.Sent() == outbox.Committed(); }));
    // The kept ones are the first ones, in order.
    const std::vector<nlohmann::json> received = collector.received();
    ASSERT_EQ(received.size(), outbox.Committed());
    // Skips "first" at index 0 and "caught_up" at the end, which carry no n. With 8 kept, 10 are
    // received, and indexes 1 to 8 hold n from 0 to 7; a gap would mean that a later event got in
    // after an earlier one was dropped.
    for (std::size_t i = 1; i + 1 < received.size(); ++i)
        EXPECT_EQ(received[i]["params"]["n"], static_cast<int>(i - 1));
}

}  // namespace
