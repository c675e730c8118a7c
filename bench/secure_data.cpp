// The secure store against the work its stored scheme cannot avoid: SetInt and GetInt next to the
// same AES-256-ECB operations on the same bytes and the same Base64, with cipher contexts set up
// once; and, apart, the end-of-frame commit of 10,000 writes next to a raw SQLite upsert of the
// same rows in one transaction, with the store's journal mode and sync level.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchResults.h"

#include "core/data/Encryption.h"
#include "core/data/SecureData.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/PlayerPrefs.h"

namespace {

using vyn::core::data::Encryption;
using vyn::core::data::SecureData;

constexpr const char* kIdentifier = "com.vyn.tonkle";

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// The scheme's unavoidable work, done once per call: AES-256-ECB with PKCS#7 padding through
// contexts keyed once, and OpenSSL's Base64.
class RawScheme {
public:
    explicit RawScheme(const std::string& key) {
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
        const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
        EVP_CipherInit_ex2(encrypt_.get(), cipher, bytes, nullptr, 1, nullptr);
        EVP_CipherInit_ex2(decrypt_.get(), cipher, bytes, nullptr, 0, nullptr);
        EVP_CIPHER_free(cipher);
    }
    // Base64 of the cipher over `text`, as the store keeps names and values.
    std::string Seal(std::string_view text) {
        unsigned char sealed[96];
        const int length = Cipher(encrypt_.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()), sealed);
        return Base64(sealed, length);
    }
    // The plain text of a sealed Base64 text.
    std::string Open(std::string_view sealedText) {
        unsigned char sealed[96];
        const int sealedLength = Unbase64(sealedText, sealed);
        unsigned char plain[96];
        const int length = Cipher(decrypt_.get(), sealed, sealedLength, plain);
        return std::string(reinterpret_cast<const char*>(plain), static_cast<size_t>(std::max(length, 0)));
    }
    static std::string Base64(const unsigned char* bytes, int length) {
        char text[160];
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text), bytes, length);
        return std::string(text, static_cast<size_t>(written));
    }
    // The decoded bytes' count, without the padding's zero bytes.
    static int Unbase64(std::string_view text, unsigned char* out) {
        int length = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
        for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
            --length;
        return length;
    }

private:
    static int Cipher(EVP_CIPHER_CTX* context, const unsigned char* in, int length, unsigned char* out) {
        EVP_CipherInit_ex2(context, nullptr, nullptr, nullptr, -1, nullptr);  // the key stays set up
        int written = 0, last = 0;
        EVP_CipherUpdate(context, out, &written, in, length);
        EVP_CipherFinal_ex(context, out + written, &last);
        return written + last;
    }

    Context encrypt_{EVP_CIPHER_CTX_new()};
    Context decrypt_{EVP_CIPHER_CTX_new()};
};

// The store's table in a file of its own, in the store's journal mode and sync level, with its
// upsert prepared once.
class RawSqlite {
public:
    explicit RawSqlite(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(
            db_,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS "
            "prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, 0, ?2)", -1,
                           &upsert_, nullptr);
    }
    ~RawSqlite() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    void UpsertInOneTransaction(const std::vector<std::pair<std::string, std::string>>& rows) {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [key, value] : rows) {
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            sqlite3_step(upsert_);
            sqlite3_reset(upsert_);
        }
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

struct Setup {
    std::filesystem::path folder;
    Setup() {
        folder = std::filesystem::temp_directory_path() / "tonkle-bench-secure-data";
        std::filesystem::remove_all(folder);
        engine::ApplicationConfig config;
        config.identifier = kIdentifier;
        config.dataPath = folder.string();
        engine::Application::Configure(config);
        engine::Log::SetConsoleEnabled(false);
    }
    ~Setup() { std::filesystem::remove_all(folder); }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// The Base64 text of an int's four little-endian bytes, as the scheme stores numbers.
std::string IntText(std::int32_t value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    return RawScheme::Base64(bytes, 4);
}

// SetInt: the key name sealed, the value's Base64 text sealed.
void BM_SchemeWorkOfSetInt(benchmark::State& state) {
    RawScheme scheme(Encryption::KeyText(kIdentifier));
    std::int32_t level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scheme.Seal("CurrentLevel"));
        benchmark::DoNotOptimize(scheme.Seal(IntText(++level)));
    }
}

// GetInt: the key name sealed, the stored value opened and its Base64 text decoded.
void BM_SchemeWorkOfGetInt(benchmark::State& state) {
    RawScheme scheme(Encryption::KeyText(kIdentifier));
    const std::string stored = scheme.Seal(IntText(3));
    for (auto _ : state) {
        benchmark::DoNotOptimize(scheme.Seal("CurrentLevel"));
        const std::string text = scheme.Open(stored);
        unsigned char bytes[8];
        std::int32_t value = 0;
        if (RawScheme::Unbase64(text, bytes) == 4) std::memcpy(&value, bytes, sizeof value);
        benchmark::DoNotOptimize(value);
    }
}

void BM_SetInt(benchmark::State& state) {
    TheSetup();
    std::int32_t level = 0;
    for (auto _ : state)
        SecureData::SetInt("CurrentLevel", ++level);
    engine::PlayerPrefs::Save();
}

void BM_GetInt(benchmark::State& state) {
    TheSetup();
    SecureData::SetInt("CurrentLevel", 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(SecureData::GetInt("CurrentLevel", 0));
}

// One frame: 10,000 writes to different keys, then the end-of-frame commit.
void BM_FrameOf10000SetInt(benchmark::State& state) {
    TheSetup();
    std::vector<std::string> keys;
    for (int i = 0; i < 10'000; ++i)
        keys.push_back("Key" + std::to_string(i));
    engine::PreferenceStore& store = engine::PlayerPrefs::Store();
    const std::int64_t before = store.commitCount();
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (const std::string& key : keys)
            SecureData::SetInt(key, frame);
        engine::PlayerPrefs::Save();
    }
    state.counters["commits_per_frame"] =
        static_cast<double>(store.commitCount() - before) / static_cast<double>(state.iterations());
}

// The end-of-frame commit alone, after 10,000 writes to different keys.
void BM_CommitOf10000Writes(benchmark::State& state) {
    TheSetup();
    std::vector<std::string> keys;
    for (int i = 0; i < 10'000; ++i)
        keys.push_back("Key" + std::to_string(i));
    std::int32_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (const std::string& key : keys)
            SecureData::SetInt(key, frame);
        state.ResumeTiming();
        engine::PlayerPrefs::Save();
    }
}

// The same 10,000 rows (sealed names and values, as the store writes them) upserted in one raw
// transaction.
void BM_RawUpsertOf10000RowsInOneTransaction(benchmark::State& state) {
    RawScheme scheme(Encryption::KeyText(kIdentifier));
    RawSqlite sqlite(TheSetup().folder / "raw.sqlite");
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < 10'000; ++i)
        rows.emplace_back("VY-" + scheme.Seal("Key" + std::to_string(i)), "1" + scheme.Seal(IntText(i)));
    for (auto _ : state)
        sqlite.UpsertInOneTransaction(rows);
}

// What each write would cost if it were committed on its own.
void BM_SetIntCommittedAlone(benchmark::State& state) {
    TheSetup();
    std::int32_t level = 0;
    for (auto _ : state) {
        SecureData::SetInt("CurrentLevel", ++level);
        engine::PlayerPrefs::Save();
    }
}

BENCHMARK(BM_SchemeWorkOfSetInt);
BENCHMARK(BM_SetInt);
BENCHMARK(BM_SchemeWorkOfGetInt);
BENCHMARK(BM_GetInt);
BENCHMARK(BM_FrameOf10000SetInt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommitOf10000Writes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawUpsertOf10000RowsInOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetIntCommittedAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The baseline must do the store's own work: the same texts out of the same bytes.
    TheSetup();
    RawScheme scheme(Encryption::KeyText(kIdentifier));
    if (scheme.Seal("CurrentLevel") != Encryption::EncryptString("CurrentLevel") ||
        scheme.Seal(IntText(3)) != Encryption::EncryptInt(3) ||
        scheme.Open(scheme.Seal(IntText(3))) != IntText(3)) {
        std::fprintf(stderr, "the baseline's scheme differs from the store's\n");
        return 1;
    }
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("SetInt / the scheme's work", "BM_SetInt", "BM_SchemeWorkOfSetInt",
                        "(goal: at most 1.5x)");
    reporter.PrintRatio("GetInt / the scheme's work", "BM_GetInt", "BM_SchemeWorkOfGetInt",
                        "(goal: at most 1.5x)");
    reporter.PrintRatio("commit of 10,000 writes / raw upsert in one transaction", "BM_CommitOf10000Writes",
                        "BM_RawUpsertOf10000RowsInOneTransaction");
    const std::optional<double> frame = reporter.Nanoseconds("BM_FrameOf10000SetInt");
    const std::optional<double> alone = reporter.Nanoseconds("BM_SetIntCommittedAlone");
    if (frame && alone) {
        std::printf(
            "10,000 writes in one frame: %.1f ms; committed one by one they would take about %.0f ms\n",
            *frame / 1e6, *alone * 10'000 / 1e6);
    }
    engine::PlayerPrefs::Close();
    benchmark::Shutdown();
    return 0;
}
