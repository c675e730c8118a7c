// What the preference store and the data folder leave on disk when the file, its folder, another
// process or the umask stand in the way: each case's files before and after one run, what the run
// read, and the one line it logged.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "OwnerPermissions.h"
#include "World.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::PreferenceStore;
using testing_support::TempDir;

constexpr const char* kStore = "prefs.sqlite";

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

unsigned ModeOf(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The level kept in a closed store file, read without writing anything beside it.
std::optional<int> StoredLevel(const fs::path& file) {
    if (!fs::exists(file)) return std::nullopt;
    sqlite3* db = nullptr;
    const std::string uri = "file:" + file.string() + "?immutable=1";
    std::optional<int> level;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* row = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'level'", -1, &row, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(row) == SQLITE_ROW) {
            level = sqlite3_column_int(row, 0);
        }
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
    return level;
}

// A closed store holding level 7 and name "Ada".
void MakeStore(const fs::path& folder) {
    PreferenceStore store(folder / kStore);
    store.SetInt("level", 7);
    store.SetString("name", "Ada");
    store.CommitPending();
}

// The store's three files as a crash leaves them: the file holds the first commit, the log the
// later ones, the last made by `sql` from another program when given.
void MakeCrashedStore(const fs::path& folder, const char* sql) {
    TempDir scratch;
    const fs::path source = scratch.path() / kStore;
    PreferenceStore writer(source);
    writer.SetInt("level", 7);
    writer.CommitPending();
    Exec(source, "PRAGMA wal_checkpoint(TRUNCATE)");
    writer.SetString("name", "Ada");
    writer.CommitPending();
    if (sql) Exec(source, sql);
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::copy_file(source.string() + suffix, folder / (std::string(kStore) + suffix));
}

std::string Garbage() {
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    return bytes;
}

// What a run of the store read and whether it could keep its changes.
std::string Seen(const PreferenceStore& store) {
    return fmt::format("level {}, name {}, persistent {}", store.GetInt("level", -1),
                       store.GetString("name", "-"), store.IsPersistent());
}

// Opens the store, reads it, changes the level and commits.
std::string UseStore(const fs::path& folder) {
    PreferenceStore store(folder / kStore);
    const std::string seen = Seen(store);
    store.SetInt("level", 8);
    const bool committed = store.CommitPending();
    return fmt::format("{}, committed {}, level now {}", seen, committed, store.GetInt("level"));
}

// Changes the store while another process holds its write lock until after the store closed.
std::string UseStoreWhileLocked(const fs::path& folder) {
    auto store = std::make_unique<PreferenceStore>(folder / kStore);
    const std::string seen = Seen(*store);
    sqlite3* other = nullptr;
    sqlite3_open((folder / kStore).c_str(), &other);
    const bool locked = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    store->SetInt("level", 8);
    store->SetString("name", "Grace");
    store.reset();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return fmt::format("{}, locked {}", seen, locked);
}

// Sets the umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }
    Umask(const Umask&) = delete;  // deleted on purpose: it restores once
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved_;
};

// Starts the application on "<folder>/data" under umask 000 and writes a preference.
std::string ConfigureData(const fs::path& folder) {
    const Umask open(0);
    engine::Application::Configure({.dataPath = (folder / "data").string()});
    engine::PlayerPrefs::SetInt("level", 8);
    engine::PlayerPrefs::Close();
    return fmt::format("data folder {}",
                       fs::relative(engine::Application::persistentDataPath(), folder).string());
}

// Starts the application without a data folder; describes the one it got.
std::string ConfigureNoFolder(const fs::path&) {
    engine::Application::Configure({});
    const fs::path data = engine::Application::persistentDataPath();
    const bool underTemp = data.parent_path() == fs::temp_directory_path();
    const std::string seen =
        fmt::format("under the temporary folder {}, shared name {}, mode {:o}, device id mode {:o}",
                    underTemp, data.filename() == "tonkle-data", ModeOf(data), ModeOf(data / "device_id"));
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return seen;
}

void MakeDataFolderOfOlderRun(const fs::path& folder) {
    const fs::path data = folder / "data";
    fs::create_directory(data);
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    Write(data / "device_id", "0123456789abcdef0123456789abcdef\n");
    fs::permissions(data / "device_id", fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
}

void MakeForeignDataFolder(const fs::path& folder) {
    const fs::path data = folder / "data";
    fs::create_directory(data);
    fs::permissions(data, fs::perms::all);
    if (::chown(data.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "cannot give the folder away";
}

// The data folder, when it is not the one configured, is the private one of the run.
std::string ConfigureForeignFolder(const fs::path& folder) {
    engine::Application::Configure({.dataPath = (folder / "data").string()});
    const fs::path data = engine::Application::persistentDataPath();
    const std::string seen =
        fmt::format("uses the configured folder {}, mode {:o}", data == folder / "data", ModeOf(data));
    std::error_code ignored;
    if (data != folder / "data") fs::remove_all(data, ignored);
    return seen;
}

// A file left in the folder after the run.
struct FileAfter {
    std::string name;    // relative to the case's folder; "." is the folder itself
    unsigned mode = 0;   // its permission bits; 0: not checked
    std::string sameAs;  // the file before the run whose bytes it holds; empty: not compared
};

enum class Needs { Nothing, BindingPermissions, Root };

struct FileCase {
    const char* name;
    void (*before)(const fs::path& folder);
    std::string (*run)(const fs::path& folder);
    std::string seen;
    std::vector<FileAfter> after;  // every file in the folder afterwards, nothing else
    std::optional<int> storedLevel;
    LogType logType;
    const char* logLine;  // the one warning or error holds this; empty: none
    Needs needs = Needs::Nothing;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kSeenFresh = "level -1, name -, persistent true, committed true, level now 8";

const FileCase kCases[] = {
    // A store of ours in header whose table another program dropped or changed.
    {"TableDropped",
     [](const fs::path& f) {
         MakeStore(f);
         Exec(f / kStore, "DROP TABLE prefs");
     },
     UseStore,
     kSeenFresh,
     {{kStore, 0600, ""}, {"prefs.sqlite.corrupt-1", 0, kStore}},
     8,
     LogType::Error,
     "(its prefs table is missing or altered"},
    {"ColumnRenamed",
     [](const fs::path& f) {
         MakeStore(f);
         Exec(f / kStore, "ALTER TABLE prefs RENAME COLUMN value TO v");
     },
     UseStore,
     kSeenFresh,
     {{kStore, 0600, ""}, {"prefs.sqlite.corrupt-1", 0, kStore}},
     8,
     LogType::Error,
     "(its prefs table is missing or altered"},
    {"TriggerAdded",
     [](const fs::path& f) {
         MakeStore(f);
         Exec(f / kStore, "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END");
     },
     UseStore,
     kSeenFresh,
     {{kStore, 0600, ""}, {"prefs.sqlite.corrupt-1", 0, kStore}},
     8,
     LogType::Error,
     "(its prefs table is missing or altered"},
    // A store that can be read but not written: its values are used, the file stays as it is.
    {"ReadOnlyFile",
     [](const fs::path& f) {
         MakeStore(f);
         fs::permissions(f / kStore, fs::perms::owner_read);
     },
     UseStore,
     "level 7, name Ada, persistent false, committed false, level now 8",
     {{kStore, 0400, kStore}},
     7,
     LogType::Error,
     "its 2 preferences were read, and the changes of this run are kept in memory only",
     Needs::BindingPermissions},
    {"ReadOnlyFolder",
     [](const fs::path& f) {
         MakeStore(f);
         fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec);
     },
     UseStore,
     "level 7, name Ada, persistent false, committed false, level now 8",
     {{".", 0500, ""}, {kStore, 0600, kStore}},
     7,
     LogType::Error,
     "its 2 preferences were read, and the changes of this run are kept in memory only",
     Needs::BindingPermissions},
    // A bad file goes aside with its log and the log's index, as found.
    {"GarbageBesideALog",
     [](const fs::path& f) {
         MakeCrashedStore(f, nullptr);
         Write(f / kStore, Garbage());
     },
     UseStore,
     kSeenFresh,
     {{kStore, 0600, ""},
      {"prefs.sqlite.corrupt-1", 0, kStore},
      {"prefs.sqlite.corrupt-1-wal", 0, "prefs.sqlite-wal"},
      {"prefs.sqlite.corrupt-1-shm", 0, ""}},
     8,
     LogType::Error,
     "(file is not a database"},
    {"TableDroppedInItsLog",
     [](const fs::path& f) { MakeCrashedStore(f, "DROP TABLE prefs"); },
     UseStore,
     kSeenFresh,
     {{kStore, 0600, ""},
      {"prefs.sqlite.corrupt-1", 0, kStore},
      {"prefs.sqlite.corrupt-1-wal", 0, "prefs.sqlite-wal"},
      {"prefs.sqlite.corrupt-1-shm", 0, ""}},
     8,
     LogType::Error,
     "(its prefs table is missing or altered"},
    // Another process holds the write lock past the store's close: the loss is counted.
    {"LockedAtClose",
     MakeStore,
     UseStoreWhileLocked,
     "level 7, name Ada, persistent true, locked true",
     {{kStore, 0600, ""}},
     7,
     LogType::Error,
     "2 changes were not saved to"},
    // The data folder and its files are the user's alone, whatever the umask and older runs left.
    {"NewDataFolderUnderUmask000",
     [](const fs::path&) {},
     ConfigureData,
     "data folder data",
     {{"data", 0700, ""}, {"data/device_id", 0600, ""}, {"data/prefs.sqlite", 0600, ""}},
     std::nullopt,
     LogType::Error,
     ""},
    {"DataFolderOfAnOlderRun",
     MakeDataFolderOfOlderRun,
     ConfigureData,
     "data folder data",
     {{"data", 0700, ""}, {"data/device_id", 0600, "data/device_id"}, {"data/prefs.sqlite", 0600, ""}},
     std::nullopt,
     LogType::Error,
     ""},
    {"NoDataFolder",
     [](const fs::path&) {},
     ConfigureNoFolder,
     "under the temporary folder true, shared name false, mode 700, device id mode 600",
     {},
     std::nullopt,
     LogType::Warning,
     "No data folder is configured: this run keeps its data in "},
    {"DataFolderOfAnotherUser",
     MakeForeignDataFolder,
     ConfigureForeignFolder,
     "uses the configured folder false, mode 700",
     {{"data", 0777, ""}},
     std::nullopt,
     LogType::Error,
     "belongs to another user (uid 65534)); this run keeps its data in ",
     Needs::Root},
};

class FileStateTest : public ::testing::TestWithParam<FileCase> {
protected:
    ~FileStateTest() override {
        engine::PlayerPrefs::Close();
        // Gives the folder back to the owner so that it can be removed.
        std::error_code ignored;
        fs::permissions(dir_.path(), fs::perms::owner_all, ignored);
    }

    // Every file and folder below the case's folder, with its bytes.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            const std::string name = fs::relative(entry.path(), dir_.path()).string();
            contents[name] = entry.is_regular_file() ? Bytes(entry.path()) : std::string();
        }
        return contents;
    }

    TempDir dir_;
    engine::LogCapture log_;
};

TEST_P(FileStateTest, LeavesTheFilesAsExpectedAndLogsOneLine) {
    const FileCase& c = GetParam();
    if (c.needs == Needs::Root && ::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    c.before(dir_.path());
    const std::map<std::string, std::string> before = Contents();
    log_.Clear();

    std::string seen;
    if (c.needs == Needs::BindingPermissions) {
        const testing_support::OwnerPermissions permissions;
        if (!permissions.binding()) GTEST_SKIP() << "permission bits do not bind this process";
        seen = c.run(dir_.path());
    } else {
        seen = c.run(dir_.path());
    }
    EXPECT_EQ(seen, c.seen);

    const std::map<std::string, std::string> after = Contents();
    std::set<std::string> expected, found;
    for (const FileAfter& file : c.after)
        if (file.name != ".") expected.insert(file.name);
    for (const auto& [name, bytes] : after)
        found.insert(name);
    EXPECT_EQ(found, expected);
    for (const FileAfter& file : c.after) {
        const fs::path path = file.name == "." ? dir_.path() : dir_.path() / file.name;
        if (file.mode != 0) {
            EXPECT_EQ(ModeOf(path), file.mode) << file.name << " has another mode";
        }
        if (file.sameAs.empty()) continue;
        ASSERT_TRUE(before.contains(file.sameAs)) << file.sameAs;
        EXPECT_TRUE(after.contains(file.name) && after.at(file.name) == before.at(file.sameAs))
            << file.name << " does not hold the bytes of " << file.sameAs << " before the run";
    }
    if (c.storedLevel) {
        EXPECT_EQ(StoredLevel(dir_.path() / kStore), c.storedLevel);
    }

    std::vector<std::string> lines;
    for (const auto& entry : log_.Entries())
        if (entry.type != LogType::Log) lines.push_back(entry.message);
    if (std::string_view(c.logLine).empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        ASSERT_EQ(lines.size(), 1u) << fmt::format("{}", fmt::join(lines, "\n"));
        EXPECT_NE(lines[0].find(c.logLine), std::string::npos) << lines[0];
        EXPECT_EQ(log_.CountOfType(c.logType), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileStateTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The close waits for another process's write lock a while: released within that, nothing is lost.
TEST(PreferenceStoreClose, WaitsForAWriteLockThatIsReleasedSoon) {
    TempDir dir;
    engine::LogCapture log;
    MakeStore(dir.path());
    auto store = std::make_unique<PreferenceStore>(dir.path() / kStore);
    store->SetInt("level", 8);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / kStore).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->CommitPending());  // a frame's commit gives up
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));  // past a frame's wait
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    store.reset();
    holder.join();
    sqlite3_close(other);

    EXPECT_EQ(PreferenceStore(dir.path() / kStore).GetInt("level"), 8);
    EXPECT_FALSE(log.Contains("not saved"));
}

}  // namespace
