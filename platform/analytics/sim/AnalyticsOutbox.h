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
// A held outbox commits what it is given but sends nothing until it is released (an SDK that keeps
// the calls made before it has started). A caller that outruns the outbox's thread by more than
// maxHandOffBytes has its later events dropped, counted and logged: the caller never waits and the
// memory stays bounded. Add, Begin, Release, Flush and the counts: any thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/sim/AnalyticsHandOff.h"

struct sqlite3;

namespace platform::sim {

struct AnalyticsOutboxSettings {
    std::filesystem::path database;    // the SQLite file
    std::string service;               // names the events' service in batches and ids
    std::string collectorUrl;          // "http://127.0.0.1:8788/batch"; empty: export instead
    std::filesystem::path exportFile;  // the JSON lines written without a collector
    int batchSize = 500;               // events per upload
    std::chrono::milliseconds firstRetry{500};
    std::chrono::milliseconds maxRetry{30'000};
    bool held = false;  // sends nothing until Release
    // Events waiting for the outbox's thread beyond this many bytes are dropped (and counted)
    // rather than let a caller that outruns it fill the memory.
    std::size_t maxHandOffBytes = 16 << 20;
    // How long the thread lets later events join a transaction once one has come (a group
    // commit), so that a steady stream of events costs a few transactions a second, and a caller
    // seldom has to wake the thread. Flush ends the wait at once.
    std::chrono::milliseconds commitWindow{5};
};

class AnalyticsOutbox {
public:
    // Opens (or creates) the database; what an earlier run left in it is sent again. An empty
    // path opens nothing.
    explicit AnalyticsOutbox(AnalyticsOutboxSettings settings);
    // Commits what was added, then stops (unsent events stay in the database for the next run).
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;  // deleted on purpose: owns a thread
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Queues `event` (a JSON object) with a new "id" and answers the id. Never touches the disk.
    std::string Add(nlohmann::json event);

    // One event handed to the outbox when it goes: write the event's values into it (on the
    // caller's own buffer, without a lock), then let it go; that appends the bytes to the
    // outbox's hand-off under its lock and wakes the outbox's thread when it sleeps. The outbox's
    // thread turns it into its JSON object with a new "id". An event cut short by an exception is
    // dropped.
    class Entry {
    public:
        ~Entry();
        Entry(const Entry&) = delete;  // deleted on purpose: points into itself
        Entry& operator=(const Entry&) = delete;

        Entry& Field(std::string_view key, const AnalyticsValue& value) {
            writer_.Field(key, value);
            return *this;
        }
        // Starts "params"; the parameters follow.
        Entry& Params() {
            writer_.Params();
            return *this;
        }
        Entry& Param(std::string_view name, const AnalyticsValue& value) {
            writer_.Param(name, value);
            return *this;
        }

    private:
        friend class AnalyticsOutbox;
        Entry(AnalyticsOutbox& outbox, AnalyticsKind kind, std::string_view name);

        AnalyticsOutbox& outbox_;
        int exceptions_;
        AnalyticsEventWriter writer_;
    };
    // Starts an event of `kind`, named `name` unless that is empty.
    Entry Begin(AnalyticsKind kind, std::string_view name = {});
    // A held outbox starts sending what it committed, and what comes later.
    void Release();
    // Waits until everything added so far is committed to the database.
    void Flush();
    // Events committed to the database since the outbox was opened.
    std::size_t Committed() const;
    // Events committed and not yet acknowledged (or exported).
    std::size_t Unsent() const;
    // Events acknowledged by the collector or exported since the outbox was opened.
    std::size_t Sent() const;
    // Events dropped because too many were waiting for the outbox's thread.
    std::size_t Dropped() const;
    // Whether the database could be opened; the reason when not (events are then dropped).
    bool ok() const { return db_ != nullptr; }

private:
    struct Row {
        std::string id;
        std::string body;
    };

    void Run();
    // Under the lock: one more event is in the hand-off.
    void HandedOff();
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
    AnalyticsHandOff handOff_;
    std::uint64_t handedOff_ = 0;  // events in handOff_
    std::uint64_t added_ = 0;
    std::uint64_t committedCount_ = 0;  // of the added ones, also those whose commit failed
    std::size_t stored_ = 0;            // committed to the database
    std::size_t unsent_ = 0;
    std::size_t sent_ = 0;
    std::size_t dropped_ = 0;
    bool overflowing_ = false;  // dropping since the thread last took the hand-off
    bool held_ = false;
    bool released_ = false;  // Release came since the thread last looked
    bool waiting_ = false;   // the thread sleeps until it is woken
    int flushWaiters_ = 0;   // callers of Flush waiting for a commit
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform::sim
