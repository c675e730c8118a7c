// The secure store against what it is made of: SetInt and GetInt next to the same raw AES
// operations plus one SQLite read, and a frame of 10,000 writes, which must cost one commit.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <sqlite3.h>
#include "BenchResults.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The raw work: one AES-256-ECB operation over a short text, with a fresh context as the store uses.
int RawAes(const EVP_CIPHER* cipher, const unsigned char* key, bool encrypt, const unsigned char* in,
           int length, unsigned char* out) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    int written = 0, last = 0;
    EVP_CipherInit_ex2(context.get(), cipher, key, nullptr, encrypt ? 1 : 0, nullptr);
    EVP_CipherUpdate(context.get(), out, &written, in, length);
    EVP_CipherFinal_ex(context.get(), out + written, &last);
    return written + last;
}

// A one-row SQLite table in WAL mode, like the store's file, read through a prepared statement.
class RawSqlite {
public:
    explicit RawSqlite(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(
            db_,
            "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS t(k TEXT PRIMARY KEY, v) WITHOUT ROWID;"
            "INSERT OR REPLACE INTO t VALUES('VY-PVyPlM2Hwe7wE9SpM9mb+A==', '1tm2IByzPEwh1hfxS7MlIQw==');",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "SELECT v FROM t WHERE k = ?1", -1, &select_, nullptr);
    }
    ~RawSqlite() {
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    int Read() {
        sqlite3_bind_text(select_, 1, "VY-PVyPlM2Hwe7wE9SpM9mb+A==", -1, SQLITE_STATIC);
        int bytes = 0;
        if (sqlite3_step(select_) == SQLITE_ROW) bytes = sqlite3_column_bytes(select_, 0);
        sqlite3_reset(select_);
        return bytes;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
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

// SetInt does two encryptions (key name, value text); GetInt one encryption and one decryption.
void RawBaseline(benchmark::State& state, bool forGet, bool withSqlite) {
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
    const std::string key = Encryption::KeyText(kIdentifier);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    RawSqlite sqlite(TheSetup().folder / "raw.sqlite");
    const std::string name = "CurrentLevel";
    const std::string value = "AwAAAA==";
    unsigned char sealedValue[32];
    const int sealedLength =
        RawAes(cipher, keyBytes, true, reinterpret_cast<const unsigned char*>(value.data()),
               static_cast<int>(value.size()), sealedValue);
    unsigned char out[64];
    for (auto _ : state) {
        int n = RawAes(cipher, keyBytes, true, reinterpret_cast<const unsigned char*>(name.data()),
                       static_cast<int>(name.size()), out);
        if (forGet) {
            n += RawAes(cipher, keyBytes, false, sealedValue, sealedLength, out);
        } else {
            n += RawAes(cipher, keyBytes, true, reinterpret_cast<const unsigned char*>(value.data()),
                        static_cast<int>(value.size()), out);
        }
        if (withSqlite) n += sqlite.Read();
        benchmark::DoNotOptimize(n);
    }
    EVP_CIPHER_free(cipher);
}

void BM_RawBaselineForSetInt(benchmark::State& state) {
    RawBaseline(state, false, true);
}
void BM_RawBaselineForGetInt(benchmark::State& state) {
    RawBaseline(state, true, true);
}
// The AES part alone: the store reads from memory, so this is the stricter comparison.
void BM_RawAesForSetInt(benchmark::State& state) {
    RawBaseline(state, false, false);
}
void BM_RawAesForGetInt(benchmark::State& state) {
    RawBaseline(state, true, false);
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

// What each write would cost if it were committed on its own.
void BM_SetIntCommittedAlone(benchmark::State& state) {
    TheSetup();
    std::int32_t level = 0;
    for (auto _ : state) {
        SecureData::SetInt("CurrentLevel", ++level);
        engine::PlayerPrefs::Save();
    }
}

BENCHMARK(BM_RawBaselineForSetInt);
BENCHMARK(BM_RawAesForSetInt);
BENCHMARK(BM_SetInt);
BENCHMARK(BM_RawBaselineForGetInt);
BENCHMARK(BM_RawAesForGetInt);
BENCHMARK(BM_GetInt);
BENCHMARK(BM_FrameOf10000SetInt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetIntCommittedAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("SetInt / raw AES + one SQLite read", "BM_SetInt", "BM_RawBaselineForSetInt",
                        "(goal: at most 1.5x)");
    reporter.PrintRatio("GetInt / raw AES + one SQLite read", "BM_GetInt", "BM_RawBaselineForGetInt",
                        "(goal: at most 1.5x)");
    reporter.PrintRatio("SetInt / raw AES alone", "BM_SetInt", "BM_RawAesForSetInt");
    reporter.PrintRatio("GetInt / raw AES alone", "BM_GetInt", "BM_RawAesForGetInt");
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
