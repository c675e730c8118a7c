/*
 * Moves analytics events from the callers' threads into SQLite, and from there to a collector or
 * an export file. Callers touch only the hand-off and the counters, under lock_; once the
 * constructor has started the worker, SQLite calls are made by Run and its helpers without the
 * lock, so disk and network never hold up a caller. Each round of Run swaps the hand-off out,
 * commits it, then sends the oldest rows batch by batch until none are left, new events arrive or
 * an attempt fails. Rows leave the table only after Export or Upload has succeeded.
 */
#include "platform/analytics/sim/AnalyticsOutbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <random>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "platform/sim/HttpClient.h"

namespace platform::sim {

namespace {

// A random part for the ids of this outbox: ids stay unique across runs and outboxes.
std::string RandomPart() {
    // Sixteen hex digits padded with zeros, so the part has a fixed width: 255 becomes
    // 00000000000000ff.
    std::random_device device;
    std::uniform_int_distribution<std::uint64_t> any;
    return fmt::format("{:016x}", any(device));
}

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok) engine::Log::Warning(fmt::format("[Sim] analytics outbox: {}", error ? error : "?"));
    // SQLite allocates the message, so it is freed here; freeing null when there was no error does
    // nothing.
    sqlite3_free(error);
    return ok;
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(AnalyticsOutboxSettings settings)
    : settings_(std::move(settings)),
      idPrefix_(settings_.service + "-" + RandomPart() + "-"),
      held_(settings_.held) {
    // Without a database no worker starts and db_ stays null, which Add, Flush and Entry's
    // destructor test before they queue or wait.
    if (settings_.database.empty()) {
        engine::Log::Warning("[Sim] analytics outbox: no database path; its events are dropped");
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(settings_.database.parent_path(), ignored);
    if (sqlite3_open(settings_.database.c_str(), &db_) != SQLITE_OK) {
        engine::Log::Warning(fmt::format("[Sim] analytics outbox: cannot open {}: {}",
                                         settings_.database.string(), db_ ? sqlite3_errmsg(db_) : "?"));
        // sqlite3_open can leave a handle even when it fails, and that handle still has to be
        // closed, after its message has been read.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // With FULL the write-ahead log is synced at every commit; the commit window in Run spreads
    // that cost over many events.
    Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    Exec(db_,
         "CREATE TABLE IF NOT EXISTS outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE, body "
         "TEXT)");
    // Rows left by an earlier run count as unsent, so Run tries to send them without waiting for a
    // new event. No lock is needed, as the worker does not exist yet.
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM outbox", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        unsent_ = static_cast<std::size_t>(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    worker_ = std::thread([this] { Run(); });
}

AnalyticsOutbox::~AnalyticsOutbox() {
    {
        // Set under the lock, so the worker cannot check its condition, miss the change and then
        // sleep through the notification.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The worker uses db_ until it returns, so the join has to come before the close.
    if (worker_.joinable()) worker_.join();
    if (db_) sqlite3_close(db_);
}

std::string AnalyticsOutbox::Add(nlohmann::json event) {
    std::lock_guard guard(lock_);
    // The number is drawn under the same lock as the append, so ids rise in the order of the
    // hand-off. Without a database the caller still gets an id, but nothing is queued.
    const std::string id = idPrefix_ + std::to_string(++added_);
    if (!db_) return id;
    event["id"] = id;
    handOff_.Ready(added_, event.dump());
    HandedOff();
    return id;
}

AnalyticsOutbox::Entry AnalyticsOutbox::Begin(AnalyticsKind kind, std::string_view name) {
    // Built directly in the caller's object, with no copy or move; this matters because the writer
    // holds a pointer into its own buffer.
    return Entry(*this, kind, name);
}

void AnalyticsOutbox::HandedOff() {
    ++handedOff_;
    // Only the first event after the worker falls asleep pays for a notification: of 100 events in
    // a burst, one wakes it and 99 just raise the count.
    if (!waiting_) return;
    waiting_ = false;
    wake_.notify_one();
}

AnalyticsOutbox::Entry::Entry(AnalyticsOutbox& outbox, AnalyticsKind kind, std::string_view name)
    : outbox_(outbox), exceptions_(std::uncaught_exceptions()), writer_(kind, name) {}

AnalyticsOutbox::Entry::~Entry() {
    // Compares with the count taken at construction instead of with zero, so an Entry made in a
    // destructor during unwinding is still handed over.
    if (std::uncaught_exceptions() > exceptions_) return;
    {
        std::lock_guard guard(outbox_.lock_);
        if (!outbox_.db_) return;
        const AnalyticsHandOff& handOff = outbox_.handOff_;
        // An empty hand-off takes an event of whatever size, or one larger than the limit could
        // never pass. Otherwise, with a limit of 1000 and 900 bytes waiting, a writer size of 99
        // fits and 100 is dropped; Finish adds one byte, so the sum ends at 1000 at most.
        if (handOff.empty() || handOff.size() + writer_.size() < outbox_.settings_.maxHandOffBytes) {
            // Only an accepted event gets a number. A dropped one must not raise added_, because
            // Flush would then wait for a commit that never comes.
            outbox_.handOff_.Append(writer_.Finish(++outbox_.added_));
            outbox_.HandedOff();
            return;
        }
        ++outbox_.dropped_;
        if (std::exchange(outbox_.overflowing_, true)) return;
    }
    // Once per overflow: the next one comes after the outbox's thread has taken the hand-off.
    engine::Log::Warning(fmt::format(
        "[Sim] analytics outbox of {}: {} bytes of events wait for its thread; later events are dropped "
        "until it catches up",
        outbox_.settings_.service, outbox_.settings_.maxHandOffBytes));
}

void AnalyticsOutbox::Release() {
    {
        std::lock_guard guard(lock_);
        if (!held_) return;
        held_ = false;
        // Run decides how long to sleep before it waits, so clearing held_ alone would not end its
        // sleep; released_ does.
        released_ = true;
    }
    wake_.notify_one();
}

void AnalyticsOutbox::Flush() {
    std::unique_lock guard(lock_);
    if (!db_) return;
    // Events added after this point do not prolong the wait. With 7 added and 5 committed, it ends
    // when the count reaches 7.
    const std::uint64_t target = added_;
    ++flushWaiters_;
    wake_.notify_all();  // ends the thread's wait for a group commit
    committed_.wait(guard, [&] { return committedCount_ >= target || stopping_; });
    --flushWaiters_;
}

std::size_t AnalyticsOutbox::Committed() const {
    std::lock_guard guard(lock_);
    return stored_;
}

std::size_t AnalyticsOutbox::Dropped() const {
    std::lock_guard guard(lock_);
    return dropped_;
}

std::size_t AnalyticsOutbox::Unsent() const {
    std::lock_guard guard(lock_);
    return unsent_;
}

std::size_t AnalyticsOutbox::Sent() const {
    std::lock_guard guard(lock_);
    return sent_;
}

void AnalyticsOutbox::Run() {
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds retry = settings_.firstRetry;
    Clock::time_point nextSend = Clock::now();
    // Swapped with the hand-off and emptied after each commit, so that the hand-off keeps its
    // memory and writing an event seldom allocates.
    AnalyticsHandOff taken;
    for (;;) {
        taken.clear();
        std::uint64_t events = 0;
        {
            std::unique_lock guard(lock_);
            const auto ready = [&] { return stopping_ || handedOff_ > 0 || released_; };
            // With nothing to send (or while held) it sleeps until an event or the release
            // comes; else until the next attempt.
            const bool untilWoken = unsent_ == 0 || held_;
            // HandedOff clears waiting_, so it is set again on each turn. If nextSend has already
            // passed, the timed wait ends at once and the loop goes on to sending.
            while (!ready()) {
                waiting_ = true;
                if (untilWoken) {
                    wake_.wait(guard);
                } else if (wake_.wait_until(guard, nextSend) == std::cv_status::timeout) {
                    break;
                }
            }
            waiting_ = false;
            // The wait gives up the lock, so callers keep appending; waiting_ is false by now, so
            // they do not notify. With a window of 5 ms, events at 0, 1 and 4 ms share one
            // transaction.
            if (handedOff_ > 0 && !stopping_ && flushWaiters_ == 0 && settings_.commitWindow.count() > 0)
                wake_.wait_until(guard, Clock::now() + settings_.commitWindow,
                                 [&] { return stopping_ || flushWaiters_ > 0; });
            if (released_) {
                released_ = false;
                nextSend = Clock::now();
                retry = settings_.firstRetry;
            }
            // The buffer and its count are taken together under the lock, so events always matches
            // the bytes in taken.
            taken.swap(handOff_);
            events = std::exchange(handedOff_, 0);
            overflowing_ = false;
            // Stopping ends the loop only once a round finds nothing to take, so events queued
            // before the stop are committed first.
            if (stopping_ && events == 0) return;
        }
        if (events > 0) {
            std::vector<Row> rows;
            for (AnalyticsHandOff::Event& event : taken.Read(idPrefix_))
                rows.push_back({std::move(event.id), std::move(event.json)});
            const bool committed = Commit(rows);
            std::lock_guard guard(lock_);
            // Advances even when the commit failed, or Flush would wait for these events forever.
            committedCount_ += events;
            if (committed) {
                unsent_ += rows.size();
                stored_ += rows.size();
            }
            committed_.notify_all();
            if (stopping_) continue;  // what is left goes in the next run
        }
        // New events are committed at once but do not bring a delayed attempt forward, so a busy
        // caller cannot defeat the retry delay.
        if (Clock::now() < nextSend) continue;
        for (;;) {
            {
                std::lock_guard guard(lock_);
                // Checked before every batch, so that waiting events are committed before more is
                // sent. 1200 rows with a batch size of 500 go as 500, 500 and 200.
                if (unsent_ == 0 || held_ || handedOff_ > 0 || stopping_) break;
            }
            if (!SendBatch()) {
                // With the default settings, failures in a row wait 0.5, 1, 2, 4, 8, 16 and then
                // 30 seconds each.
                nextSend = Clock::now() + retry;
                retry = std::min(retry * 2, settings_.maxRetry);
                break;
            }
            retry = settings_.firstRetry;
        }
    }
}

bool AnalyticsOutbox::Commit(const std::vector<Row>& rows) {
    if (!Exec(db_, "BEGIN")) return false;
    sqlite3_stmt* insert = nullptr;
    // An id already in the table is skipped without failing the transaction.
    bool ok = sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO outbox (id, body) VALUES (?, ?)", -1, &insert,
                                 nullptr) == SQLITE_OK;
    for (const Row& row : rows) {
        if (!ok) break;
        sqlite3_bind_text(insert, 1, row.id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, row.body.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A statement must be reset before new values can be bound for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (!ok) {
        Exec(db_, "ROLLBACK");
        return false;
    }
    return Exec(db_, "COMMIT");
}

std::vector<AnalyticsOutbox::Row> AnalyticsOutbox::OldestBatch() {
    std::vector<Row> rows;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT id, body FROM outbox ORDER BY seq LIMIT ?", -1, &select, nullptr) !=
        SQLITE_OK)
        return rows;
    sqlite3_bind_int(select, 1, settings_.batchSize);
    // SQLite's text pointers last only until the next step, so each row is copied into strings
    // here.
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        reinterpret_cast<const char*>(sqlite3_column_text(select, 1))});
    sqlite3_finalize(select);
    return rows;
}

void AnalyticsOutbox::Delete(const std::vector<std::string>& ids) {
    if (ids.empty() || !Exec(db_, "BEGIN")) return;
    sqlite3_stmt* remove = nullptr;
    std::size_t removed = 0;
    if (sqlite3_prepare_v2(db_, "DELETE FROM outbox WHERE id = ?", -1, &remove, nullptr) == SQLITE_OK) {
        for (const std::string& id : ids) {
            sqlite3_bind_text(remove, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(remove) == SQLITE_DONE)
                removed += static_cast<std::size_t>(sqlite3_changes(db_));
            sqlite3_reset(remove);
        }
    }
    sqlite3_finalize(remove);
    if (!Exec(db_, "COMMIT")) return;
    std::lock_guard guard(lock_);
    // The minimum keeps the unsigned count from wrapping below zero.
    unsent_ -= std::min(unsent_, removed);
    sent_ += removed;
}

bool AnalyticsOutbox::SendBatch() {
    const std::vector<Row> rows = OldestBatch();
    if (rows.empty()) {
        std::lock_guard guard(lock_);
        // The table is the authority: finding it empty corrects the count, which also ends Run's
        // sending loop.
        unsent_ = 0;
        return true;
    }
    std::vector<std::string> done;
    if (settings_.collectorUrl.empty()) {
        if (!Export(rows)) return false;
        for (const Row& row : rows)
            done.push_back(row.id);
    } else if (!Upload(rows, done)) {
        return false;
    }
    Delete(done);
    // A reply that acknowledges nothing counts as a failure, or Run would resend the same batch
    // without a pause. If 480 of 500 are acknowledged, the other 20 lead the next batch.
    return !done.empty();
}

bool AnalyticsOutbox::Upload(const std::vector<Row>& rows, std::vector<std::string>& acked) {
    HttpUrl parts;
    if (!SplitHttpUrl(settings_.collectorUrl, parts)) {
        engine::Log::Warning("[Sim] analytics outbox: the collector must be an http:// URL: " +
                             settings_.collectorUrl);
        return false;
    }
    nlohmann::json events = nlohmann::json::array();
    for (const Row& row : rows)
        events.push_back(nlohmann::json::parse(row.body, nullptr, false));
    HttpRequest request;
    request.method = "POST";
    request.url = settings_.collectorUrl;
    request.body = nlohmann::json{{"service", settings_.service}, {"events", events}}.dump();
    request.contentType = "application/json";
    // The worker commits nothing while Send runs, so these limits also affect how long new events
    // stay in memory.
    request.connectTimeout = std::chrono::seconds(2);
    request.timeout = std::chrono::seconds(5);
    HttpClient client;
    const HttpResponse answer = client.Send(request);
    if (!answer || answer.status != 200) return false;
    // Parsing without exceptions turns malformed text into a discarded value, which then fails the
    // object check below.
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (!body.is_object() || !body.contains("acked") || !body["acked"].is_array()) return false;
    for (const nlohmann::json& id : body["acked"])
        if (id.is_string()) acked.push_back(id);
    return true;
}

bool AnalyticsOutbox::Export(const std::vector<Row>& rows) {
    std::ofstream out(settings_.exportFile, std::ios::app);
    for (const Row& row : rows)
        out << row.body << '\n';
    // Flushed before the state is read, so a late write error is noticed and the rows stay in the
    // database for another attempt.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace platform::sim
