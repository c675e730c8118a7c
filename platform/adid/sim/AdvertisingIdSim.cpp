/*
 * Plays the advertising ID service from settings. Load reads them from the simulator's file, and
 * Install makes a simulator the client that AdvertisingIdClient::Get answers. Each request is
 * written to the journal and then answered with the id, an empty id or an error, as the settings
 * choose. Set can change them between requests, and a mutex guards them because requests may come
 * from other threads.
 */
#include "platform/adid/sim/AdvertisingIdSim.h"

#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace platform::sim {
namespace {
using Answer = AdvertisingIdSimSettings::Answer;

constexpr std::string_view kAnswerKey = "answer";
constexpr std::string_view kIdKey = "id";
constexpr std::string_view kLimitKey = "limitAdTrackingEnabled";
// The order must follow the values of Answer, because NameOf and AnswerNamed convert between the
// two by a cast.
constexpr std::array<std::string_view, 3> kAnswerNames = {"id", "empty", "fail"};

std::string_view NameOf(Answer answer) {
    return kAnswerNames[static_cast<size_t>(answer)];
}

Answer AnswerNamed(std::string_view name) {
    for (size_t i = 0; i < kAnswerNames.size(); ++i)
        if (kAnswerNames[i] == name) return static_cast<Answer>(i);
    // An unknown name counts as the answer that gives an id.
    return Answer::Id;
}

}  // namespace

// The length is checked first: 32 digits and 4 hyphens make 36. Groups of 8, 4, 4 and 4 put the
// hyphens at 8, 13, 18 and 23. Upper-case digits are refused.
bool IsWellFormedAdvertisingId(std::string_view id) {
    constexpr std::array<size_t, 4> kHyphens = {8, 13, 18, 23};
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool hyphen = i == kHyphens[0] || i == kHyphens[1] || i == kHyphens[2] || i == kHyphens[3];
        const char c = id[i];
        // Catches both a hyphen out of place and another character where a hyphen belongs.
        if (hyphen != (c == '-')) return false;
        if (!hyphen && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

AdvertisingIdSimSettings AdvertisingIdSimSettings::Load() {
    const SimSettings file = SimSettings::Load(AdvertisingIdSim::kName, {kAnswerKey, kIdKey, kLimitKey});
    AdvertisingIdSimSettings settings;
    settings.answer = AnswerNamed(file.Choice(kAnswerKey, NameOf(settings.answer), kAnswerNames));
    const std::string id = file.Text(kIdKey, settings.id);
    // A malformed id does not fail the load: the default id stays, and the other settings still
    // count.
    if (IsWellFormedAdvertisingId(id)) {
        settings.id = id;
    } else {
        engine::Log::Warning(fmt::format(
            "[Sim] {}: \"{}\" must be 8-4-4-4-12 lower-case hexadecimal digits, such as {}; using {}",
            file.path().string(), kIdKey, kDefaultId, kDefaultId));
    }
    settings.limitAdTrackingEnabled = file.Bool(kLimitKey, settings.limitAdTrackingEnabled);
    return settings;
}

AdvertisingIdSim::AdvertisingIdSim(const AdvertisingIdSimSettings& settings)
    : settings_(settings), journal_(kName) {}

std::shared_ptr<AdvertisingIdSim> AdvertisingIdSim::Install(const AdvertisingIdSimSettings& settings) {
    auto simulator = std::make_shared<AdvertisingIdSim>(settings);
    adid::AdvertisingIdClient::Install(simulator);
    return simulator;
}

adid::AdvertisingIdInfo AdvertisingIdSim::GetAdvertisingIdInfo() {
    // Copied under the lock, so that the journal entry and the answer agree even if Set runs
    // meanwhile, and the mutex is not held while the journal is written.
    AdvertisingIdSimSettings settings;
    {
        std::lock_guard lock(mutex_);
        settings = settings_;
    }
    // Written before the answer is chosen, so that a request that ends in the error is recorded
    // too.
    journal_.Append({{"request", "getAdvertisingIdInfo"},
                     {"answer", NameOf(settings.answer)},
                     {"limitAdTrackingEnabled", settings.limitAdTrackingEnabled}});
    switch (settings.answer) {
        case Answer::Id:
            return {.id = settings.id, .limitAdTrackingEnabled = settings.limitAdTrackingEnabled};
        case Answer::Empty:
            return {.id = {}, .limitAdTrackingEnabled = settings.limitAdTrackingEnabled};
        case Answer::Fail:
            // Leaves the switch for the throw below, which also ends the function for a value
            // outside the three cases.
            break;
    }
    throw adid::AdvertisingIdError(
        "Google Play services cannot give the advertising ID: the simulator is set to fail (\"answer\": "
        "\"fail\" "
        "in sim/adid.json)");
}

// Takes effect with the next request; one that has already made its copy answers from the old
// settings.
void AdvertisingIdSim::Set(const AdvertisingIdSimSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

}  // namespace platform::sim
