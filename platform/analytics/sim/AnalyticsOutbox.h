#pragma once
// The durable outbox of a simulated analytics SDK: what the SDK would send is kept in SQLite
// (its database in the data folder) before anything else happens to it, so that an event handed
// over is never lost when the program is killed. Adding an event only queues it; the outbox's own
// thread commits what was queued in one transaction (a group commit), then uploads batches of the
// oldest events to the collector over HTTP and deletes them once the collector acknowledged their
// ids; while the collector cannot be reached it tries again after a growing delay. Without a
// collector, committed events are written as JSON lines to the export file instead, then
// deleted. Every event carries an id unique to the outbox ("<service>-<random>-<n>"), so a batch
// uploaded twice (killed between the upload and the delete) is recognised by the collector.
// Add, Flush and the counts: any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace platform::sim {

struct AnalyticsOutboxSettings {
    std::filesystem::path database;    // the SQLite file
    std::string service;               // names the events' service in batches and ids
    std::string collectorUrl;          // "http://127.0.0.1:8788/batch"; empty: export instead
    std::filesystem::path exportFile;  // the JSON lines written without a collector
    int batchSize = 100;
    std::chrono::milliseconds firstRetry{500};
    std::chrono::milliseconds maxRetry{30'000};
};

class AnalyticsOutbox {
public:
    // Opens (or creates) the database; what an earlier run left in it is sent again.
    explicit AnalyticsOutbox(AnalyticsOutboxSettings settings);
    // Commits what was added, then stops (unsent events stay in the database for the next run).
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;  // deleted on purpose: owns a thread
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Queues `event` (a JSON object) with a new "id" and answers the id. Never touches the disk.
    std::string Add(nlohmann::json event);
    // Waits until everything added so far is committed to the database.
    void Flush();
    // Events committed and not yet acknowledged (or exported).
    std::size_t Unsent() const;
    // Events acknowledged by the collector or exported since the outbox was opened.
    std::size_t Sent() const;
    // Whether the database could be opened; the reason when not (events are then dropped).
    bool ok() const { return db_ != nullptr; }

private:
    struct Row {
        std::string id;
        std::string body;
    };

    void Run();
    bool Commit(const std::vector<Row>& rows);
    // One attempt to hand on the oldest batch; false when it did not get through.
    bool SendBatch();
    std::vector<Row> OldestBatch();
    void Delete(const std::vector<std::string>& ids);
    bool Upload(const std::vector<Row>& rows, std::vector<std::string>& acked);
    bool Export(const std::vector<Row>& rows);

    AnalyticsOutboxSettings settings_;
    std::string idPrefix_;
    sqlite3* db_ = nullptr;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable committed_;
    std::vector<Row> queued_;
    std::uint64_t added_ = 0;
    std::uint64_t committedCount_ = 0;  // of the added ones
    std::size_t unsent_ = 0;
    std::size_t sent_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform::sim
