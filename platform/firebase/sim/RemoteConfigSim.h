#pragma once
// Firebase Remote Config of a desktop or test run. A fetch takes its template (a JSON object of
// key to text value) from a file or an http:// server, on the simulator's own thread, as the SDK
// does: within the minimum fetch interval of the last good fetch it is answered from the cache
// without a request; otherwise the stored ETag goes along and a 304 keeps the values. The
// activated values, the ETag and the time of the last good fetch are kept in
// sim/remote_config.cache.json and read at the next start. A failed fetch keeps the values held.
// Each fetch is written to sim/remote_config.jsonl, as {"time": ..., "source": ..., "outcome":
// "activated" | "notModified" | "cached" | "failed", "status": 200, "etag": ..., "keys": 3,
// "error": ...}. Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/firebase/RemoteConfig.h"
#include "platform/firebase/sim/RemoteTemplate.h"
#include "platform/firebase/sim/TemplateFetcher.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct RemoteConfigSimSettings {
    std::string templateSource;  // a file path or an http:// URL; empty: fetches fail
    std::chrono::milliseconds minimumFetchInterval = std::chrono::hours(12);
    std::chrono::milliseconds timeout = std::chrono::seconds(5);  // for connecting and for reading
    std::chrono::milliseconds latency{0};                         // added before every fetch starts
    bool failFetches = false;                                     // every fetch fails without a request
    // The test moves the simulator's clock (RemoteConfigSim::Advance); no fetch runs before.
    bool manual = false;

    // From sim/remote_config.json: {"templateSource": "http://127.0.0.1:8787/template",
    // "minimumFetchIntervalSeconds": 0, "timeoutSeconds": 5, "latencySeconds": 0.5,
    // "failFetches": false}.
    static RemoteConfigSimSettings Load();
};

class RemoteConfigSim final : public firebase::remote_config::RemoteConfig {
public:
    static constexpr std::string_view kName = "remote_config";

    // Reads the values the last run activated.
    explicit RemoteConfigSim(const RemoteConfigSimSettings& settings);
    // Cuts the request in flight short and waits for it; fetches not yet started are dropped and
    // their completions never run.
    ~RemoteConfigSim() override;
    RemoteConfigSim(const RemoteConfigSim&) = delete;  // deleted on purpose: owns a thread
    RemoteConfigSim& operator=(const RemoteConfigSim&) = delete;

    // Makes a simulator with `settings`, installs it as Remote Config and returns it.
    static std::shared_ptr<RemoteConfigSim> Install(const RemoteConfigSimSettings& settings);

    void SetDefaults(const std::map<std::string, std::string>& defaults) override;
    // The completion runs on the simulator's thread.
    void FetchAndActivate(
        std::function<void(const firebase::remote_config::FetchResult&)> completion) override;
    std::string GetString(const std::string& key) const override;

    // Manual mode: moves the clock on by `step`; the fetches due by then have run, completions
    // included, when it returns.
    void Advance(std::chrono::milliseconds step = std::chrono::milliseconds::zero());
    std::map<std::string, std::string> ActivatedValues() const;
    std::string ETag() const;
    // sim/remote_config.cache.json in the data folder.
    static std::filesystem::path CachePath();

private:
    struct Fetched;
    void RunFetch(const std::function<void(const firebase::remote_config::FetchResult&)>& completion);
    Fetched FetchOnce();
    void LoadCache();
    void SaveCache(const nlohmann::json& cache) const;

    const RemoteConfigSimSettings settings_;
    const ParsedSource source_;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> activated_;
    std::string etag_;
    std::string cachedSource_;  // the source the activated values came from
    std::optional<std::chrono::system_clock::time_point> lastFetch_;

    SimJournal journal_;
    TemplateFetcher fetcher_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
