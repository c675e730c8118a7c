#pragma once
// One preference store: text, 32-bit integer and float values under text keys, kept in a SQLite
// file. Reads come from an in-memory copy; writes wait until CommitPending() writes them all in
// one transaction. `PlayerPrefs` is the application's store; this class is its testable form.
// Main thread only (one thread at a time).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // Opens the store at `path`, creating it (mode 0600) when missing. A file that is not a
    // readable store, or not one of ours in shape, is renamed to "<path>.corrupt-<n>" with its
    // "-wal" and "-shm" files, and a fresh store takes its place. A file that can be read but not
    // written (a read-only file or folder) gives its values, and the changes of the run stay in
    // memory, the file untouched; when no file can be opened at all, the store keeps its values in
    // memory for this run. Each of these logs one error and the store works. An empty path gives a
    // store that lives in memory only.
    explicit PreferenceStore(std::filesystem::path path);
    // Commits what is pending, waiting a while for another process's write lock; logs how many
    // changes were lost when even that fails.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;  // deleted on purpose: it owns the open file
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A value of another type than the one asked for reads as missing.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    bool HasKey(std::string_view key) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every pending change in one transaction. When the disk refuses it, the error is
    // logged, nothing of it is written and the changes stay pending for the next commit.
    bool CommitPending();
    bool HasPending() const { return clearPending_ || !pending_.empty(); }

    // Transactions written to the file so far (benchmarks and tests count them).
    std::int64_t commitCount() const { return commitCount_; }
    const std::filesystem::path& path() const { return path_; }
    // False when the store could not open a file and keeps its values in memory only.
    bool IsPersistent() const { return db_ != nullptr; }

private:
    using Value = std::variant<std::string, std::int32_t, float>;

    // Lets the maps be searched with a string_view without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    template <class T>
    using KeyMap = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    struct OpenResult;
    // Which of the log and its index lay beside the file before the store opened it.
    struct Companions {
        bool log = false;
        bool index = false;
    };
    static Companions FindCompanions(const std::filesystem::path& path);
    static std::optional<std::string> MoveAside(const std::filesystem::path& path, Companions found);
    // Immutable reads the file alone, without locks or an index file beside it.
    enum class Access { ReadWrite, ReadOnly, Immutable };
    static OpenResult OpenFile(const std::filesystem::path& path, Access access);
    static OpenResult ReadFile(const std::filesystem::path& path);
    static void LoadValues(sqlite3* db, OpenResult& result);
    static std::optional<Value> ReadValue(sqlite3_stmt* row);
    void Open();
    void StartAfresh(const std::string& reason, const Companions& found);
    void Adopt(OpenResult& result);
    void Close();
    void Set(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;
    // Each returns the reason of a failure, or nothing.
    std::optional<std::string> WritePending();
    std::optional<std::string> WriteEntry(const std::string& key, const std::optional<Value>& value);
    std::optional<std::string> Run(const char* sql);

    std::filesystem::path path_;
    Database db_;
    Statement upsert_;  // declared after db_: statements are finalized before the database closes
    Statement erase_;
    KeyMap<Value> values_;
    KeyMap<std::optional<Value>> pending_;  // an empty optional deletes the key
    bool clearPending_ = false;             // DeleteAll happened before the pending writes
    bool lastCommitFailed_ = false;         // logs a failing disk once, not every frame
    std::int64_t commitCount_ = 0;
};

}  // namespace engine
