#include "engine/resources/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"

// How the file survives a crash.
// The store runs SQLite in WAL mode with synchronous=FULL. Every commit appends the frame's changes
// to the write-ahead log and syncs it before the commit returns, and a reader (the next run)
// replays only whole, checksummed transactions from the log. So a process killed at any moment, or
// a device losing power, keeps every committed frame, loses at most the frame being written, and
// never sees half of one. NORMAL would skip the sync on commit: still safe from process crashes,
// but a power cut could then lose several frames, including ones written on Save or pause, which
// callers take as durable. The cost is one sync per frame that wrote something, and frames rarely do.

namespace engine {
namespace {

constexpr std::int32_t kApplicationId = 0x544E4B50;  // "TNKP" in the file header marks the store as ours
constexpr std::int64_t kSchemaVersion = 1;
// How long a commit waits for another process's write lock: a frame's commit gives up soon and
// tries again next frame; the one at close has no next frame.
constexpr int kBusyWaitMs = 500;
constexpr int kCloseWaitMs = 3000;

enum StoredType : std::int64_t { kText = 1, kInt = 2, kFloat = 3 };

// What went wrong while opening: a file that is not a readable store is moved aside; any other
// failure (no permission, disk full, locked by another process) leaves the file where it is.
struct Problem {
    bool corrupt = false;
    std::string reason;
};
using Check = std::optional<Problem>;  // empty when the step worked

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Problem SqliteProblem(sqlite3* db, int rc) {
    return Problem{IsCorruption(rc), fmt::format("{} (SQLite code {})", sqlite3_errmsg(db), rc)};
}

Problem NotOurs(std::string reason) {
    return Problem{true, std::move(reason)};
}

// The log and the index SQLite keeps beside a store file.
constexpr const char* kLog = "-wal";
constexpr const char* kIndex = "-shm";

std::string WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

}  // namespace

void PreferenceStore::DatabaseCloser::operator()(sqlite3* db) const {
    const int rc = sqlite3_close_v2(db);
    if (rc != SQLITE_OK) Log::Error(fmt::format("PlayerPrefs: cannot close the store (SQLite code {})", rc));
}

// sqlite3_finalize repeats the error of the statement's last step, which was handled where it happened.
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

struct PreferenceStore::OpenResult {
    Database db;
    Statement upsert;
    Statement erase;
    KeyMap<Value> values;
    Check problem;
};

namespace {

Check Execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return SqliteProblem(db, rc);
    return std::nullopt;
}

template <class Deleter>
Check Prepare(sqlite3* db, const char* sql, std::unique_ptr<sqlite3_stmt, Deleter>& out) {
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    out.reset(statement);
    if (rc != SQLITE_OK) return SqliteProblem(db, rc);
    return std::nullopt;
}

// Runs a statement that yields one row and reads its first column as text.
Check QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) return SqliteProblem(db, rc);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? NotOurs(fmt::format("{} gave no answer", sql)) : SqliteProblem(db, rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    out = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, 0))) : std::string();
    return std::nullopt;
}

Check QueryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    std::string text;
    if (Check problem = QueryText(db, sql, text)) return problem;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return NotOurs(fmt::format("{} gave {}", sql, text));
    return std::nullopt;
}

// The file is created here rather than by SQLite so that it never exists with a wider mode.
// SQLite gives its -wal and -shm files the mode of the database file.
Check CreateFilePrivately(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Problem{false, std::strerror(errno)};
    const bool restricted = ::fchmod(fd, 0600) == 0;
    const int chmodError = errno;
    ::close(fd);
    if (!restricted) {
        Log::Warning(fmt::format("PlayerPrefs: cannot restrict {} to its owner ({})", path.string(),
                                 std::strerror(chmodError)));
    }
    return std::nullopt;
}

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";

// A file that was never written holds no tables and is fresh; anything else must be ours: our
// header and exactly the one table the store creates, as it created it. SQLite keeps the text of
// the CREATE statement, so a table dropped, renamed or altered, and any index, view or trigger
// added beside it, shows up here.
Check CheckSchema(sqlite3* db, bool& fresh) {
    std::int64_t applicationId = 0, version = 0, entries = 0, ourTable = 0;
    if (Check problem = QueryInt(db, "PRAGMA application_id", applicationId)) return problem;
    if (Check problem = QueryInt(db, "PRAGMA user_version", version)) return problem;
    if (Check problem = QueryInt(db, "SELECT count(*) FROM sqlite_schema", entries)) return problem;
    fresh = applicationId == 0 && version == 0 && entries == 0;
    if (fresh) return std::nullopt;
    if (applicationId != kApplicationId || version != kSchemaVersion) {
        return NotOurs(fmt::format("it holds another schema (application id {}, version {}, {} tables)",
                                   applicationId, version, entries));
    }
    const std::string findTable = fmt::format(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs' AND sql = '{}'",
        kCreateTable);
    if (Check problem = QueryInt(db, findTable.c_str(), ourTable)) return problem;
    if (entries == 1 && ourTable == 1) return std::nullopt;
    return NotOurs(
        fmt::format("its prefs table is missing or altered ({} schema entries, {} of them the store's table)",
                    entries, ourTable));
}

Check CreateSchema(sqlite3* db) {
    const std::string create =
        fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; PRAGMA user_version = {}; COMMIT;",
                    kCreateTable, kApplicationId, kSchemaVersion);
    if (Check problem = Execute(db, create.c_str())) {
        // The handle is closed right after; a rollback that fails too leaves nothing to undo.
        if (!sqlite3_get_autocommit(db)) (void)Execute(db, "ROLLBACK");
        return problem;
    }
    return std::nullopt;
}

Check QuickCheck(sqlite3* db) {
    std::string verdict;
    if (Check problem = QueryText(db, "PRAGMA quick_check(1)", verdict)) return problem;
    if (verdict != "ok") return NotOurs(fmt::format("its integrity check says: {}", verdict));
    return std::nullopt;
}

// SQLite reads a file through a URI to take options; '?', '#' and '%' in the path are escaped.
std::string FileUri(const std::filesystem::path& path, std::string_view options) {
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '?' || c == '#' || c == '%')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri + "?" + std::string(options);
}

}  // namespace

PreferenceStore::Companions PreferenceStore::FindCompanions(const std::filesystem::path& path) {
    std::error_code error;
    return Companions{std::filesystem::exists(WithSuffix(path, kLog), error),
                      std::filesystem::exists(WithSuffix(path, kIndex), error)};
}

// The log and its index belong to the bad file: left behind, SQLite would replay them into the
// fresh store; kept beside it, they open together. They move first, so that a crash halfway leaves
// the bad file without its log rather than a log beside a fresh store. What SQLite made beside the
// file only while reading it (an empty log, an index) is not the file's and is removed.
std::optional<std::string> PreferenceStore::MoveAside(const std::filesystem::path& path, Companions found) {
    const std::pair<const char*, bool> companions[] = {{kLog, found.log}, {kIndex, found.index}};
    std::string aside;
    std::error_code error;
    for (int n = 1;; ++n) {
        aside = WithSuffix(path, fmt::format(".corrupt-{}", n));
        bool taken = std::filesystem::exists(aside, error);
        for (const auto& [suffix, unused] : companions)
            taken = taken || std::filesystem::exists(aside + suffix, error);
        if (!taken) break;
    }
    for (const auto& [suffix, wasThere] : companions) {
        const std::string from = WithSuffix(path, suffix);
        if (!std::filesystem::exists(from, error)) continue;
        if (wasThere) std::filesystem::rename(from, aside + suffix, error);
        if (!wasThere || error) std::filesystem::remove(from, error);
    }
    std::filesystem::rename(path, aside, error);
    if (!error) return aside;
    for (const auto& [suffix, unused] : companions)
        std::filesystem::rename(aside + suffix, WithSuffix(path, suffix), error);
    return std::nullopt;
}

PreferenceStore::OpenResult PreferenceStore::OpenFile(const std::filesystem::path& path, Access access) {
    OpenResult result;
    if (access == Access::ReadWrite) {
        if (Check problem = CreateFilePrivately(path)) {
            result.problem = problem;
            return result;
        }
    }
    const std::string name = access == Access::Immutable ? FileUri(path, "immutable=1") : path.string();
    const int flags = access == Access::ReadWrite  ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                      : access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                                   : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    result.db.reset(raw);  // a handle comes back even on failure and must be closed
    if (rc != SQLITE_OK) {
        result.problem = raw ? SqliteProblem(raw, rc) : Problem{false, sqlite3_errstr(rc)};
        return result;
    }
    sqlite3* db = result.db.get();
    // Closing the last connection would replay the log into the file and delete it: a file that
    // turns out to be bad must be moved aside with its log as found.
    if (sqlite3_extended_result_codes(db, 1) != SQLITE_OK ||
        sqlite3_busy_timeout(db, kBusyWaitMs) != SQLITE_OK ||
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
        result.problem = Problem{false, sqlite3_errmsg(db)};
        return result;
    }
    // Everything is read before anything is written, so that a file moved aside stays as it was
    // found. The first read meets the header: garbage shows up here as "file is not a database".
    bool fresh = false;
    result.problem = CheckSchema(db, fresh);
    if (!result.problem && !fresh) result.problem = QuickCheck(db);
    if (!result.problem && !fresh) LoadValues(db, result);
    if (result.problem || access != Access::ReadWrite) return result;
    // Where WAL is not available the answer is another mode, and the rollback journal with
    // synchronous=FULL gives the same guarantee at a higher cost per commit.
    std::string journalMode;
    result.problem = QueryText(db, "PRAGMA journal_mode=WAL", journalMode);
    if (!result.problem) result.problem = Execute(db, "PRAGMA synchronous=FULL");
    if (!result.problem && fresh) result.problem = CreateSchema(db);
    if (!result.problem)
        result.problem =
            Prepare(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", result.upsert);
    if (!result.problem) result.problem = Prepare(db, "DELETE FROM prefs WHERE key = ?1", result.erase);
    // A good store folds its log back into the file when it closes, as SQLite does by default.
    if (!result.problem && sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr) != SQLITE_OK)
        result.problem = Problem{false, sqlite3_errmsg(db)};
    return result;
}

// Reads a file that cannot be opened for writing. Without a log beside it the file alone holds
// every value, and SQLite reads it as immutable: no lock, no index file, nothing written in the
// folder, which may be read-only. With a log it needs the index, which it makes or finds there.
PreferenceStore::OpenResult PreferenceStore::ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return OpenResult{.problem = Problem{false, "no such file"}};
    const bool hasLog = std::filesystem::exists(WithSuffix(path, kLog), error);
    return OpenFile(path, hasLog ? Access::ReadOnly : Access::Immutable);
}

void PreferenceStore::LoadValues(sqlite3* db, OpenResult& result) {
    Statement statement;
    result.problem = Prepare(db, "SELECT key, type, value FROM prefs", statement);
    if (result.problem) return;
    sqlite3_stmt* row = statement.get();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            result.problem = NotOurs("it holds an entry without key or type");
            return;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        std::optional<Value> value = ReadValue(row);
        if (!value) {
            result.problem = NotOurs(fmt::format("its entry {} holds no value of its type", key));
            return;
        }
        result.values.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) result.problem = SqliteProblem(db, rc);
}

// Text is kept as a blob so that any bytes round-trip; a float as its bit pattern, because SQLite
// turns a NaN into NULL and would lose the sign of a zero.
std::optional<PreferenceStore::Value> PreferenceStore::ReadValue(sqlite3_stmt* row) {
    const std::int64_t type = sqlite3_column_int64(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    if (type == kText && storage == SQLITE_BLOB) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 2));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(row, 2));
        return Value(bytes ? std::string(bytes, size) : std::string());
    }
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const std::int64_t number = sqlite3_column_int64(row, 2);
    if (type == kInt && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
        return Value(static_cast<std::int32_t>(number));
    }
    if (type == kFloat && number >= 0 && number <= std::numeric_limits<std::uint32_t>::max()) {
        return Value(BitCast<float>(static_cast<std::uint32_t>(number)));
    }
    return std::nullopt;
}

PreferenceStore::PreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    Open();
}

PreferenceStore::~PreferenceStore() {
    Close();
}

// At close there is no next frame to retry in: another process holding the write lock gets a
// longer wait, and what still cannot be written is counted in the log.
void PreferenceStore::Close() {
    if (!db_ || !HasPending()) return;
    const std::size_t changes = pending_.size() + (clearPending_ ? 1 : 0);
    sqlite3_busy_timeout(db_.get(), kCloseWaitMs);
    const std::optional<std::string> error = WritePending();
    if (!error) {
        pending_.clear();
        clearPending_ = false;
        ++commitCount_;
        return;
    }
    Log::Error(fmt::format("PlayerPrefs: {} {} not saved to {} ({})", changes,
                           changes == 1 ? "change was" : "changes were", path_.string(), *error));
}

void PreferenceStore::Adopt(OpenResult& result) {
    db_ = std::move(result.db);
    upsert_ = std::move(result.upsert);
    erase_ = std::move(result.erase);
    values_ = std::move(result.values);
}

void PreferenceStore::Open() {
    if (path_.empty()) return;  // asked for a store in memory
    const Companions found = FindCompanions(path_);
    Check problem;
    {
        OpenResult result = OpenFile(path_, Access::ReadWrite);
        if (!result.problem) {
            Adopt(result);
            return;
        }
        problem = result.problem;
    }  // the failed handle is closed before the file is read again or renamed
    if (problem->corrupt) {
        StartAfresh(problem->reason, found);
        return;
    }
    // The file may still be readable (a read-only file or folder): its values are used and this
    // run's changes stay in memory, the file as it is.
    Check reading;
    {
        OpenResult result = ReadFile(path_);
        if (!result.problem) values_ = std::move(result.values);
        reading = result.problem;
    }
    if (!reading) {
        Log::Error(fmt::format(
            "PlayerPrefs: cannot write to {} ({}); its {} preferences were read, and the changes of this run "
            "are kept in memory only",
            path_.string(), problem->reason, values_.size()));
        return;
    }
    if (reading->corrupt) {
        StartAfresh(reading->reason, found);
        return;
    }
    Log::Error(fmt::format("PlayerPrefs: cannot open {} ({}); preferences are kept in memory for this run",
                           path_.string(), problem->reason));
}

void PreferenceStore::StartAfresh(const std::string& reason, const Companions& found) {
    const std::optional<std::string> aside = MoveAside(path_, found);
    if (!aside) {
        Log::Error(
            fmt::format("PlayerPrefs: {} is not a readable preference store ({}) and cannot be moved aside; "
                        "preferences are kept in memory for this run",
                        path_.string(), reason));
        return;
    }
    OpenResult fresh = OpenFile(path_, Access::ReadWrite);
    if (fresh.problem) {
        Log::Error(
            fmt::format("PlayerPrefs: {} is not a readable preference store ({}); it was moved to {}, but a "
                        "fresh store cannot be opened ({}); preferences are kept in memory for this run",
                        path_.string(), reason, *aside, fresh.problem->reason));
        return;
    }
    Log::Error(
        fmt::format("PlayerPrefs: {} is not a readable preference store ({}); it was moved to {} and a fresh "
                    "store was opened",
                    path_.string(), reason, *aside));
    Adopt(fresh);
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    if (const auto* text = value ? std::get_if<std::string>(value) : nullptr) return *text;
    return std::string(defaultValue);
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* value = Find(key);
    if (const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr) return *number;
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    if (const auto* number = value ? std::get_if<float>(value) : nullptr) return *number;
    return defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PreferenceStore::Set(std::string_view key, Value value) {
    std::string name(key);
    pending_.insert_or_assign(name, value);
    values_.insert_or_assign(std::move(name), std::move(value));
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, Value(std::string(value)));
}
void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, Value(value));
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, Value(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearPending_ = true;
}

bool PreferenceStore::CommitPending() {
    if (!HasPending()) return true;
    if (!db_) {
        // Nothing to write to: the values live on in memory only.
        pending_.clear();
        clearPending_ = false;
        return false;
    }
    if (std::optional<std::string> error = WritePending()) {
        if (!lastCommitFailed_) {
            Log::Error(fmt::format("PlayerPrefs: cannot write preferences to {} ({}); they stay pending",
                                   path_.string(), *error));
        }
        lastCommitFailed_ = true;
        return false;
    }
    pending_.clear();
    clearPending_ = false;
    lastCommitFailed_ = false;
    ++commitCount_;
    return true;
}

std::optional<std::string> PreferenceStore::WritePending() {
    sqlite3* db = db_.get();
    std::optional<std::string> error = Run("BEGIN IMMEDIATE");
    if (error) return error;
    if (clearPending_) error = Run("DELETE FROM prefs");
    for (auto it = pending_.begin(); !error && it != pending_.end(); ++it)
        error = WriteEntry(it->first, it->second);
    if (!error) error = Run("COMMIT");
    // Some failures (a full disk, an I/O error) end the transaction by themselves.
    if (error && !sqlite3_get_autocommit(db)) {
        if (std::optional<std::string> rollback = Run("ROLLBACK")) *error += "; " + *rollback;
    }
    return error;
}

std::optional<std::string> PreferenceStore::Run(const char* sql) {
    if (Check problem = Execute(db_.get(), sql)) return problem->reason;
    return std::nullopt;
}

std::optional<std::string> PreferenceStore::WriteEntry(const std::string& key,
                                                       const std::optional<Value>& value) {
    sqlite3* db = db_.get();
    sqlite3_stmt* statement = value ? upsert_.get() : erase_.get();
    int rc = sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK && value) {
        if (const auto* text = std::get_if<std::string>(&*value)) {
            rc = sqlite3_bind_int64(statement, 2, kText);
            // A non-null pointer even for empty text: a null one would bind NULL.
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_blob64(statement, 3, text->c_str(), text->size(), SQLITE_STATIC);
        } else if (const auto* number = std::get_if<std::int32_t>(&*value)) {
            rc = sqlite3_bind_int64(statement, 2, kInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 3, *number);
        } else {
            rc = sqlite3_bind_int64(statement, 2, kFloat);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int64(statement, 3, BitCast<std::uint32_t>(std::get<float>(*value)));
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    std::optional<std::string> error;
    if (rc != SQLITE_OK) error = SqliteProblem(db, rc).reason;
    // Reset repeats a failed step's code, already reported; the bindings point into `pending_`,
    // so they are cleared before that changes.
    sqlite3_reset(statement);
    if (sqlite3_clear_bindings(statement) != SQLITE_OK && !error) error = "cannot clear a statement";
    return error;
}

}  // namespace engine
