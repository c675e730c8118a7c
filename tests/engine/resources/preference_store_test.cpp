// The preference store object: what survives a reopen, what one commit writes, and how a file that
// is not a store is put aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "World.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/resources/PreferenceStore.h"

namespace {

using engine::PreferenceStore;
using testing_support::TempDir;

// Tests PreferenceStore directly, without a running engine. The tests change values through one
// store object and check them through another one opened on the same path, so what they read has
// been through the file. Since Open hands out an owning pointer, a store used as a temporary
// closes, and commits, at the end of its statement. Raw SQLite connections play the other process,
// either holding the write lock or altering the file. The last part feeds files made by the
// BadFile functions to a store and compares the copy put aside with the bytes read here
// beforehand.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream closes on return, so the bytes are in the file before a store opens it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be examined gives 0, which no test expects, so a missing file fails the
// comparison with 0600.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

// The folder is declared before the log capture and is therefore destroyed after it. Stores opened
// inside a test are locals, so they close while the folder still exists.
class PreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir_.path() / "prefs.sqlite"; }
    std::unique_ptr<PreferenceStore> Open() const { return std::make_unique<PreferenceStore>(File()); }

    TempDir dir_;
    engine::LogCapture log_;
};

TEST_F(PreferenceStoreTest, EveryValueSurvivesAReopenBitForBit) {
    const std::int32_t ints[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                                 std::numeric_limits<std::int32_t>::max()};
    const float floats[] = {-0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc01234u),  // a NaN with a payload
                            std::bit_cast<float>(0xffa00001u),  // a negative signalling NaN
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max()};
    // The explicit length 3 keeps the NUL and the b after it; without it the string would end at
    // "a".
    const std::string texts[] = {"", std::string("a\0b", 3), "\xff\xfe not UTF-8", "Grüße 🎵",
                                 std::string(100'000, 'x')};
    {
        auto store = Open();
        for (size_t i = 0; i < std::size(ints); ++i)
            store->SetInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i)
            store->SetFloat("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(texts); ++i)
            store->SetString("text" + std::to_string(i), texts[i]);
        // 12 counts the whole key: 3 bytes for "key", 1 for the NUL and 8 for "with nul".
        store->SetString(std::string("key\0with nul", 12), "nul key");
        ASSERT_TRUE(store->CommitPending());
    }
    auto store = Open();
    // The default 7 is not among the stored values, so a lost key cannot pass as a kept one; the
    // floats use 7 and the texts "-" for the same reason.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), 7), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // The bits are compared because a NaN never equals itself, while -0.0f equals 0.0f and
        // would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->GetFloat("float" + std::to_string(i), 7)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float " << i;
    }
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store->GetString("text" + std::to_string(i), "-"), texts[i]);
    EXPECT_EQ(store->GetString(std::string("key\0with nul", 12)), "nul key");
    // Would be true if the key with the NUL had been cut at it.
    EXPECT_FALSE(store->HasKey("key"));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0);
}

TEST_F(PreferenceStoreTest, MissingKeysAndOtherTypesReadAsTheDefault) {
    auto store = Open();
    store->SetInt("number", 5);
    store->SetString("text", "five");
    EXPECT_EQ(store->GetInt("missing", 9), 9);
    EXPECT_EQ(store->GetString("number", "default"), "default");
    EXPECT_EQ(store->GetFloat("number", 2.5f), 2.5f);
    EXPECT_EQ(store->GetInt("text", -3), -3);
    EXPECT_TRUE(store->HasKey("number"));
    EXPECT_FALSE(store->HasKey("missing"));
}

TEST_F(PreferenceStoreTest, OneCommitWritesEveryPendingChangeInOneTransaction) {
    auto store = Open();
    const std::int64_t before = store->commitCount();
    // The 10,000 writes fall on 100 keys, so each key is overwritten 99 times. The last i with i %
    // 100 == 42 is 9942, the value expected for key42 below.
    for (int i = 0; i < 10'000; ++i)
        store->SetInt("key" + std::to_string(i % 100), i);
    EXPECT_TRUE(store->HasPending());
    EXPECT_TRUE(store->CommitPending());
    EXPECT_EQ(store->commitCount(), before + 1);
    EXPECT_TRUE(store->CommitPending());  // nothing pending: no transaction at all
    EXPECT_EQ(store->commitCount(), before + 1);
    EXPECT_EQ(Open()->GetInt("key42"), 9942);
}

TEST_F(PreferenceStoreTest, WritesReachTheFileOnlyWhenCommitted) {
    auto writer = Open();
    writer->SetInt("level", 3);
    EXPECT_FALSE(Open()->HasKey("level"));  // a second reader of the file sees nothing yet
    writer->CommitPending();
    EXPECT_EQ(Open()->GetInt("level"), 3);
}

TEST_F(PreferenceStoreTest, DeletionsSurviveAReopen) {
    {
        auto store = Open();
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        store->SetInt("old", 3);
        store->CommitPending();
        store->DeleteKey("deleted");
        store->CommitPending();
    }
    EXPECT_TRUE(Open()->HasKey("kept"));
    EXPECT_FALSE(Open()->HasKey("deleted"));
    {
        // Everything written before DeleteAll goes, everything after it in the same frame stays.
        auto store = Open();
        store->SetInt("before", 4);
        store->DeleteAll();
        store->SetInt("after", 5);
        // Read before the commit: DeleteAll must hide rows that are still in the file.
        EXPECT_FALSE(store->HasKey("kept"));
        store->CommitPending();
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("kept"));
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_FALSE(store->HasKey("before"));
    EXPECT_EQ(store->GetInt("after"), 5);
}

TEST_F(PreferenceStoreTest, DestroyingTheStoreCommitsWhatIsPending) {
    // The temporary store is destroyed at the end of this statement, so its destructor has
    // committed before the next line opens the file.
    Open()->SetString("token", "abc");
    EXPECT_EQ(Open()->GetString("token"), "abc");
}

TEST_F(PreferenceStoreTest, TheFilesAreReadableByTheOwnerOnly) {
    WriteFile(File(), "");
    std::filesystem::permissions(File(), std::filesystem::perms::all);  // an older, too open file
    auto store = Open();
    store->SetInt("x", 1);
    store->CommitPending();
    EXPECT_EQ(ModeOf(File()), 0600u);
    // The store must still be open here, since SQLite normally removes the log when the last
    // connection closes.
    ASSERT_TRUE(std::filesystem::exists(File().string() + "-wal"));
    EXPECT_EQ(ModeOf(File().string() + "-wal"), 0600u);
}

TEST_F(PreferenceStoreTest, AFailedCommitKeepsItsChangesForTheNextOne) {
    auto store = Open();
    store->SetInt("first", 1);
    store->CommitPending();

    // Another connection holds the write lock, as another process could.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // Declared after the store and so destroyed before it: if an assertion ends the test early,
    // closing this connection drops the lock before the store's destructor commits.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> closer(other, &sqlite3_close);
    // IMMEDIATE takes the write lock now; a plain BEGIN would take none until its first statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("second", 2);
    EXPECT_FALSE(store->CommitPending());
    EXPECT_FALSE(store->CommitPending());
    EXPECT_EQ(store->GetInt("second"), 2);                   // still readable from memory
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1);  // once, not on every retry

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store->CommitPending());
    EXPECT_EQ(Open()->GetInt("second"), 2);
}

// Files that are not a readable store, each made by a function of the store's path.
struct BadFile {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

// The bytes follow a fixed formula (13, 151, 38 and so on), so each run gets the same file, and
// they do not begin with SQLite's header text.
void MakeGarbage(const std::filesystem::path& path) {
    std::string bytes(5000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    WriteFile(path, bytes);
}

// The values alone take 2000 * 60 = 120,000 bytes, so the file spans many pages. The store closes
// on return, leaving the data in the main file for the callers to cut or alter.
void MakeStoreWithManyValues(const std::filesystem::path& path) {
    PreferenceStore store(path);
    for (int i = 0; i < 2000; ++i)
        store.SetString("key" + std::to_string(i), std::string(60, 'v'));
    store.CommitPending();
}

// The header stays whole but describes more pages than the file still has.
void MakeTruncatedStore(const std::filesystem::path& path) {
    MakeStoreWithManyValues(path);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

// SQLite's header is 100 bytes long, so 60 keep its opening text but not all its fields.
void MakeHeaderOnly(const std::filesystem::path& path) {
    MakeStoreWithManyValues(path);
    std::filesystem::resize_file(path, 60);
}

// SQLite finds nothing wrong with this file; only the lack of the store's own table tells it
// apart.
void MakeForeignDatabase(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The other 2000 rows stay good: one row the store cannot take is enough to put the whole file
// aside.
void MakeStoreWithAnAlienRow(const std::filesystem::path& path) {
    MakeStoreWithManyValues(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "INSERT INTO prefs VALUES('odd', 9, 'what')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class UnreadableStoreTest : public PreferenceStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableStoreTest, IsMovedAsideKeptAndReplacedByAFreshStore) {
    GetParam().make(File());
    // Read before the store opens, because opening moves the file away.
    const std::string original = ReadFile(File());

    {
        auto store = Open();
        EXPECT_TRUE(store->IsPersistent());
        // Three of the makers wrote key1, so this also shows that nothing is carried over from the
        // bad file.
        EXPECT_FALSE(store->HasKey("key1"));
        store->SetInt("fresh", 11);
        store->CommitPending();
    }
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1);
    EXPECT_TRUE(log_.Contains("is not a readable preference store"));
    const std::filesystem::path aside = File().string() + ".corrupt-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the whole file.
    EXPECT_TRUE(ReadFile(aside) == original) << "the file put aside differs from the bad file";
    EXPECT_EQ(Open()->GetInt("fresh"), 11);

    // A second bad file does not replace the first one put aside.
    std::filesystem::remove(File());
    GetParam().make(File());
    // Opening alone puts the file aside; no write is needed.
    Open();
    EXPECT_TRUE(ReadFile(aside) == original) << "the file put aside differs from the bad file";
    EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt-2"));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStoreTest,
                         ::testing::Values(BadFile{"Garbage", &MakeGarbage},
                                           BadFile{"Truncated", &MakeTruncatedStore},
                                           BadFile{"HeaderOnly", &MakeHeaderOnly},
                                           BadFile{"ForeignDatabase", &MakeForeignDatabase},
                                           BadFile{"AlienRow", &MakeStoreWithAnAlienRow}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    // SQLite treats a file of zero bytes as a new, empty database.
    WriteFile(File(), "");
    Open()->SetInt("x", 1);
    EXPECT_EQ(Open()->GetInt("x"), 1);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".corrupt-1"));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0);
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeOpenedIsLeftAloneAndTheStoreWorksInMemory) {
    // A regular file stands where the path needs a folder, so opening fails whatever rights the
    // process has.
    WriteFile(dir_.path() / "not-a-folder", "x");
    const std::filesystem::path impossible = dir_.path() / "not-a-folder" / "prefs.sqlite";
    PreferenceStore store(impossible);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1);
    store.SetInt("x", 4);
    EXPECT_EQ(store.GetInt("x"), 4);
    // The value can be read from memory, but a store without a file never reports it as saved.
    EXPECT_FALSE(store.CommitPending());
    EXPECT_EQ(ReadFile(dir_.path() / "not-a-folder"), "x");
}

}  // namespace
