/*
 * Runs the simulated Remote Config from settings to stored values. FetchAndActivate posts RunFetch
 * to the simulator's thread; RunFetch takes an outcome from FetchOnce, journals and logs it, then
 * calls the completion. FetchOnce answers from the values held or goes through TemplateFetcher,
 * and on success updates the state and saves it for LoadCache to read at the next start. The
 * defaults, the activated values, the ETag, the cached source and the fetch time are shared
 * between threads under mutex_, which is let go before a request, a disk write or a completion.
 */
#include "platform/firebase/sim/RemoteConfigSim.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::sim {
namespace {
using firebase::remote_config::FetchResult;

constexpr std::string_view kSourceKey = "templateSource";
constexpr std::string_view kIntervalKey = "minimumFetchIntervalSeconds";
constexpr std::string_view kTimeoutKey = "timeoutSeconds";
constexpr std::string_view kLatencyKey = "latencySeconds";
constexpr std::string_view kFailKey = "failFetches";

// Upper bounds for the numbers read from the settings file. 30 days is 2,592,000 s or
// 2,592,000,000 ms, more than a signed 32-bit integer holds, so intervals must stay in 64-bit
// milliseconds.
constexpr double kMaxIntervalSeconds = 30.0 * 24 * 3600;
constexpr double kMaxTimeoutSeconds = 300;
constexpr double kMaxLatencySeconds = 3600;
// A cache holds one template and a few fields besides.
constexpr std::uintmax_t kMaxCacheBytes = 2 * kMaxTemplateBytes;

double SecondsOf(std::chrono::milliseconds duration) {
    return static_cast<double>(duration.count()) / 1000.0;
}

// Rounds instead of truncating: 1.005 * 1000.0 comes out just below 1005, and a plain cast would
// make it 1004 ms.
std::chrono::milliseconds Milliseconds(double seconds) {
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

std::int64_t UnixMilliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A default-constructed JSON value is null, so an empty text is journaled as null and not as "".
nlohmann::ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

}  // namespace

// What one fetch reports to RunFetch. `outcome` views a string literal, so nothing has to own it.
// `status` 0 means that no HTTP status belongs to the outcome, as with a file or a cached answer.
// `keys` counts the activated values held afterwards, so a failed fetch can still report some.
struct RemoteConfigSim::Fetched {
    FetchResult result;
    std::string_view outcome;
    int status = 0;
    std::string etag;
    size_t keys = 0;
};

// Each field's own initializer is passed as the fallback, so the defaults are stated once, in the
// struct. `manual` is not read from the file and stays false here.
RemoteConfigSimSettings RemoteConfigSimSettings::Load() {
    const SimSettings file = SimSettings::Load(
        RemoteConfigSim::kName, {kSourceKey, kIntervalKey, kTimeoutKey, kLatencyKey, kFailKey});
    RemoteConfigSimSettings settings;
    settings.templateSource = file.Text(kSourceKey, settings.templateSource);
    settings.minimumFetchInterval = Milliseconds(
        file.Number(kIntervalKey, SecondsOf(settings.minimumFetchInterval), 0, kMaxIntervalSeconds));
    // The lower bound of 0.001 s converts to 1 ms, while the interval and the latency may be 0.
    settings.timeout =
        Milliseconds(file.Number(kTimeoutKey, SecondsOf(settings.timeout), 0.001, kMaxTimeoutSeconds));
    settings.latency =
        Milliseconds(file.Number(kLatencyKey, SecondsOf(settings.latency), 0, kMaxLatencySeconds));
    settings.failFetches = file.Bool(kFailKey, settings.failFetches);
    return settings;
}

// The source is parsed once, here. A bad one does not stop construction: source_.source stays
// empty and FetchOnce fails with the stored error.
RemoteConfigSim::RemoteConfigSim(const RemoteConfigSimSettings& settings)
    : settings_(settings),
      source_(ParseTemplateSource(settings.templateSource)),
      journal_(kName),
      thread_(settings.manual) {
    // An empty source is a parse error too, so it is tested first: unset is logged as information,
    // a malformed source as an error.
    if (settings_.templateSource.empty()) {
        engine::Log::Info(
            fmt::format("[Sim] RemoteConfig: no template source is set ({} in sim/{}.json, or the program's "
                        "--remote-config); every fetch fails and the defaults stay",
                        kSourceKey, kName));
    } else if (!source_.source) {
        engine::Log::Error(fmt::format("[Sim] RemoteConfig: {}; every fetch fails", source_.error));
    }
    LoadCache();
}

RemoteConfigSim::~RemoteConfigSim() {
    // Has to come before the members are destroyed: joining thread_ would otherwise wait for a
    // request in flight to end by itself.
    fetcher_.Cancel();
}

std::shared_ptr<RemoteConfigSim> RemoteConfigSim::Install(const RemoteConfigSimSettings& settings) {
    auto simulator = std::make_shared<RemoteConfigSim>(settings);
    firebase::remote_config::RemoteConfig::Install(simulator);
    return simulator;
}

std::filesystem::path RemoteConfigSim::CachePath() {
    return SimFilePath(kName, ".cache.json");
}

void RemoteConfigSim::SetDefaults(const std::map<std::string, std::string>& defaults) {
    std::lock_guard lock(mutex_);
    // Replaces the whole map; defaults from an earlier call that are missing in the new one are
    // gone.
    defaults_ = defaults;
}

void RemoteConfigSim::FetchAndActivate(std::function<void(const FetchResult&)> completion) {
    // The task holds a bare `this`, which stays valid because thread_ is joined before the other
    // members go. The latency comes before all the checks, so cached and failing fetches are
    // delayed as well.
    thread_.Post(settings_.latency, [this, completion = std::move(completion)] { RunFetch(completion); });
}

// An activated value wins over a default even when it is empty: with the default "1" and the
// activated value "" the answer is "". A key found in neither map also gives "".
std::string RemoteConfigSim::GetString(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (const auto found = activated_.find(key); found != activated_.end()) return found->second;
    if (const auto found = defaults_.find(key); found != defaults_.end()) return found->second;
    return {};
}

void RemoteConfigSim::Advance(std::chrono::milliseconds step) {
    thread_.Advance(step);
}

std::map<std::string, std::string> RemoteConfigSim::ActivatedValues() const {
    std::lock_guard lock(mutex_);
    return activated_;
}

std::string RemoteConfigSim::ETag() const {
    std::lock_guard lock(mutex_);
    return etag_;
}

void RemoteConfigSim::RunFetch(const std::function<void(const FetchResult&)>& completion) {
    const Fetched fetched = FetchOnce();
    // A source that did not parse has no name, so the text from the settings stands in for it in
    // the journal and the log.
    const std::string& source = source_.source ? source_.source->name : settings_.templateSource;
    journal_.Append(
        {{"source", source},
         {"outcome", fetched.outcome},
         {"status", fetched.status ? nlohmann::ordered_json(fetched.status) : nlohmann::ordered_json()},
         {"etag", TextOrNull(fetched.etag)},
         {"keys", fetched.keys},
         {"error", TextOrNull(fetched.result.error)}});
    if (fetched.result.succeeded) {
        engine::Log::Info(fmt::format("[Sim] RemoteConfig: fetch from {}: {}, {} keys", source,
                                      fetched.outcome, fetched.keys));
    } else {
        engine::Log::Warning(fmt::format("[Sim] RemoteConfig: the fetch failed: {}; the values held stay",
                                         fetched.result.error));
    }
    // A fetch cut short by the destructor has no one left to tell.
    if (!completion || fetcher_.Cancelled()) return;
    // Last: the simulator may be gone once the completion has run.
    completion(fetched.result);
}

// The checks run from cheapest to dearest: forced failure, unusable source, minimum interval, then
// the request.
RemoteConfigSim::Fetched RemoteConfigSim::FetchOnce() {
    // Takes mutex_ itself, so it must not be called with the lock held: std::mutex is not
    // recursive. It leaves lastFetch_ alone, so a failure starts no new interval and the next
    // fetch tries again.
    const auto failed = [this](std::string error, int status = 0) {
        Fetched fetched;
        fetched.result = {.succeeded = false, .activated = false, .error = std::move(error)};
        fetched.outcome = "failed";
        fetched.status = status;
        std::lock_guard lock(mutex_);
        fetched.keys = activated_.size();
        return fetched;
    };
    if (settings_.failFetches) {
        const std::string& name = source_.source ? source_.source->name : settings_.templateSource;
        return failed(fmt::format("{}{}the simulator is set to fail fetches ({} in sim/{}.json)", name,
                                  name.empty() ? "" : ": ", kFailKey, kName));
    }
    if (!source_.source) return failed(source_.error);
    const TemplateSource& source = *source_.source;

    std::string etag;
    {
        std::lock_guard lock(mutex_);
        const auto now = thread_.Now();
        // The interval and the ETag count for the same source only. An ETag sent to another source
        // could bring a 304 that keeps values which never came from there.
        const bool sameSource = cachedSource_ == source.name;
        // With a 12 h interval, a fetch 11 h 59 min after the last good one is cached and one at
        // exactly 12 h is not; an interval of 0 turns this off. The `now >= *lastFetch_` test
        // covers a clock set back: the negative difference would otherwise count as within the
        // interval until the clock caught up.
        if (sameSource && lastFetch_ && now >= *lastFetch_ &&
            now - *lastFetch_ < settings_.minimumFetchInterval) {
            Fetched cached;
            cached.result = {.succeeded = true, .activated = false, .error = {}};
            cached.outcome = "cached";
            cached.etag = etag_;
            cached.keys = activated_.size();
            return cached;
        }
        if (sameSource) etag = etag_;
    }

    // Blocks for as long as the read or request takes, without the lock, so GetString keeps
    // answering meanwhile.
    TemplateAnswer answer = fetcher_.Fetch(source, etag, settings_.timeout);
    if (answer.outcome == TemplateAnswer::Outcome::Failed)
        return failed(fmt::format("{}: {}", source.name, answer.error), answer.status);

    // A 304 succeeds without activating anything. A file has no ETag, so reading it again counts
    // as activated even when its content is the same.
    const bool fetchedNew = answer.outcome == TemplateAnswer::Outcome::Fetched;
    Fetched fetched;
    fetched.result = {.succeeded = true, .activated = fetchedNew, .error = {}};
    fetched.outcome = fetchedNew ? "activated" : "notModified";
    fetched.status = answer.status;
    nlohmann::json cache;
    {
        // The values, ETag, source and time change under one lock, so no reader sees new values
        // beside an old ETag. The JSON copy is made here too, which lets SaveCache write without
        // the lock.
        std::lock_guard lock(mutex_);
        // Swaps the whole map: a key that the new template lacks falls back to its default.
        if (fetchedNew) activated_ = std::move(answer.values);
        // On a 304 this is the ETag that was sent. After a 200 without a usable ETag it is empty,
        // and the next request goes out unconditionally.
        etag_ = answer.etag;
        cachedSource_ = source.name;
        // Read again after the fetch, so the interval runs from its end. A 304 renews it as well.
        lastFetch_ = thread_.Now();
        fetched.etag = etag_;
        fetched.keys = activated_.size();
        cache = {{"source", cachedSource_},
                 {"etag", etag_},
                 {"fetchedAt", UnixMilliseconds(*lastFetch_)},
                 {"values", activated_}};
    }
    SaveCache(cache);
    return fetched;
}

// Checks everything before touching a member, so a refused cache leaves the state as empty as it
// was constructed. Values from another source are still loaded and served; FetchOnce compares the
// source later.
void RemoteConfigSim::LoadCache() {
    const std::filesystem::path path = CachePath();
    std::error_code error;
    // With the error code overload a failing lookup counts as absent instead of throwing. No cache
    // is the normal first start and is not logged.
    if (path.empty() || !std::filesystem::exists(path, error)) return;
    const auto refuse = [&path](std::string_view reason) {
        engine::Log::Warning(
            fmt::format("[Sim] RemoteConfig: {}: {}; starting without remote values", path.string(), reason));
    };
    if (!std::filesystem::is_regular_file(path, error)) return refuse("it is not a file");
    // The size is checked before reading, so that an oversized file is not pulled into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxCacheBytes) return refuse("it cannot be read or is too large");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return refuse(fmt::format("it cannot be read ({})", std::strerror(errno)));

    // With exceptions off, broken JSON gives a discarded value, which is not an object either; the
    // next check covers both cases.
    const nlohmann::json cache = nlohmann::json::parse(text.str(), nullptr, false);
    if (!cache.is_object()) return refuse("it is not a JSON object");
    const auto source = cache.find("source");
    const auto etag = cache.find("etag");
    const auto fetchedAt = cache.find("fetchedAt");
    const auto values = cache.find("values");
    if (source == cache.end() || !source->is_string()) return refuse("\"source\" must be a text");
    if (etag == cache.end() || !etag->is_string() ||
        !(etag->get_ref<const std::string&>().empty() || IsUsableETag(etag->get_ref<const std::string&>())))
        return refuse("\"etag\" must be an ETag or empty");
    if (fetchedAt == cache.end() || !fetchedAt->is_number_integer())
        return refuse("\"fetchedAt\" must be a time in milliseconds");
    if (values == cache.end() || !values->is_object()) return refuse("\"values\" must be an object");
    // Written out and parsed again so that cached values meet the same key and value rules as
    // fetched ones.
    ParsedTemplate parsed = ParseTemplate(values->dump());
    if (!parsed.error.empty()) return refuse(fmt::format("\"values\": {}", parsed.error));

    std::lock_guard lock(mutex_);
    activated_ = std::move(parsed.values);
    etag_ = etag->get<std::string>();
    cachedSource_ = source->get<std::string>();
    lastFetch_ =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(fetchedAt->get<std::int64_t>()));
}

void RemoteConfigSim::SaveCache(const nlohmann::json& cache) const {
    const std::filesystem::path path = CachePath();
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // The values came out of parsed JSON, but a file path in "source" may hold bytes that are not
    // UTF-8. The replace handler substitutes them where dump would otherwise throw.
    const std::string text = cache.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (WriteAtomically(path, text)) return;
    engine::Log::Error(
        fmt::format("[Sim] RemoteConfig: {} cannot be written ({}); the values are kept for this run only",
                    path.string(), std::strerror(errno)));
}

}  // namespace platform::sim
