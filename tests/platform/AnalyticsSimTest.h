#pragma once
// What the analytics simulators' tests share: a fresh data folder, the limits as a table of calls
// that are kept or rejected with a reason, what an outbox exported, read back in order, the
// journal without its times, and the analytics collector on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "CollectorLog.h"
#include "CollectorRoutes.h"
#include "SimTest.h"
#include "platform/analytics/sim/AnalyticsSimCore.h"

namespace analytics_sim_test {

// Polls `done` for up to 10 s: the outbox sends on its own thread.
template <class Done>
bool Eventually(Done done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

// The lines of a JSON lines file, keys in the order written.
inline std::vector<nlohmann::ordered_json> JsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

// What the outbox of `service` exported, each line without its "id" and "time" (both checked).
inline std::vector<nlohmann::ordered_json> Exported(std::string_view service) {
    std::vector<nlohmann::ordered_json> lines =
        JsonLines(platform::sim::AnalyticsSimCore::ExportPath(service));
    for (nlohmann::ordered_json& line : lines) {
        EXPECT_TRUE(line.contains("id") &&
                    line["id"].get<std::string>().starts_with(std::string(service) + "-"))
            << line.dump();
        EXPECT_TRUE(line.contains("time") && line["time"].get<std::string>().ends_with("Z")) << line.dump();
        line.erase("id");
        line.erase("time");
    }
    return lines;
}

// The journal's records without their times.
inline std::vector<nlohmann::json> Journalled(std::string_view simulator) {
    std::vector<nlohmann::json> lines = platform::sim::ReadJournal(simulator);
    for (nlohmann::json& line : lines)
        line.erase("time");
    return lines;
}

// One call against a service's limits: kept, or rejected with the log line ending in `reason`.
struct LimitCase {
    std::string what;
    std::function<void()> call;
    std::string reason;  // empty: kept
};

// The analytics collector of tools/ on loopback, storing what it acknowledges in `dir`.
class LoopbackCollector {
public:
    explicit LoopbackCollector(const std::filesystem::path& dir)
        : path_(dir / "collected.jsonl"), log_(path_.string()) {
        analytics_collector::AddRoutes(server_, log_, nullptr);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~LoopbackCollector() {
        server_.stop();
        thread_.join();
    }
    LoopbackCollector(const LoopbackCollector&) = delete;  // deleted on purpose: owns a server thread
    LoopbackCollector& operator=(const LoopbackCollector&) = delete;

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + analytics_collector::kBatchPath;
    }
    std::size_t size() const { return log_.size(); }
    // What it stored, each with the service it came from.
    std::vector<nlohmann::ordered_json> Stored() const { return JsonLines(path_); }

private:
    std::filesystem::path path_;
    analytics_collector::CollectorLog log_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class AnalyticsSimTest : public sim_test::SimTest {
protected:
    // Runs each case on `sim` and checks that it was kept (one more event committed, nothing
    // logged) or rejected (nothing committed, one warning "<tag> rejected ...: <reason>").
    template <class Sim>
    void ExpectLimits(Sim& sim, std::string_view tag, const std::vector<LimitCase>& cases) {
        for (const LimitCase& c : cases) {
            SCOPED_TRACE(c.what);
            sim.Flush();
            const std::size_t before = sim.outbox().Committed();
            log_.Clear();
            c.call();
            sim.Flush();
            const std::vector<engine::LogCapture::Entry> entries = log_.Entries();
            if (c.reason.empty()) {
                EXPECT_EQ(sim.outbox().Committed(), before + 1) << "kept";
                EXPECT_TRUE(entries.empty()) << entries.front().message;
                continue;
            }
            EXPECT_EQ(sim.outbox().Committed(), before) << "rejected";
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].type, engine::LogType::Warning);
            EXPECT_TRUE(entries[0].message.starts_with(std::string(tag) + " rejected "))
                << entries[0].message;
            EXPECT_TRUE(entries[0].message.ends_with(": " + c.reason)) << entries[0].message;
        }
    }

    // The rejections the journal of `simulator` holds.
    static std::vector<nlohmann::json> JournalledRejections(std::string_view simulator) {
        std::vector<nlohmann::json> rejected;
        for (nlohmann::json& line : Journalled(simulator))
            if (line["event"] == "rejected") rejected.push_back(std::move(line));
        return rejected;
    }
};

// A text of `n` characters.
inline std::string Chars(std::size_t n, char c = 'a') {
    return std::string(n, c);
}

}  // namespace analytics_sim_test
