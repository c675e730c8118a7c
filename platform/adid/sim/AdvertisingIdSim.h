#pragma once
// The advertising identifier of a desktop or test run: the request answers the configured
// identifier, an empty one (the user reset or limited it), or fails as a device without Google
// Play services does. Each request is written to sim/adid.jsonl, as
// {"time": ..., "request": "getAdvertisingIdInfo", "answer": "id", "limitAdTrackingEnabled": false}.
// Any thread.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/adid/AdvertisingId.h"
#include "platform/sim/SimFiles.h"

namespace platform::sim {

// Whether `id` has the 8-4-4-4-12 form of lower-case hexadecimal digits.
bool IsWellFormedAdvertisingId(std::string_view id);

struct AdvertisingIdSimSettings {
    enum class Answer { Id, Empty, Fail };
    // A made-up identifier, the same on every run.
    static constexpr std::string_view kDefaultId = "5d2c8f1e-4b7a-4c93-9e0d-a1f36b5c7e28";

    Answer answer = Answer::Id;
    std::string id{kDefaultId};
    bool limitAdTrackingEnabled = false;

    // From sim/adid.json: {"answer": "id" | "empty" | "fail", "id": "...",
    // "limitAdTrackingEnabled": false}. An id not of the 8-4-4-4-12 lower-case hexadecimal form
    // is logged and the default one stands in.
    static AdvertisingIdSimSettings Load();
};

class AdvertisingIdSim final : public adid::AdvertisingIdClient {
public:
    static constexpr std::string_view kName = "adid";

    explicit AdvertisingIdSim(const AdvertisingIdSimSettings& settings);
    // Makes a simulator with `settings`, installs it as the advertising-ID client and returns it.
    static std::shared_ptr<AdvertisingIdSim> Install(const AdvertisingIdSimSettings& settings);

    // Throws AdvertisingIdError when the settings say fail.
    adid::AdvertisingIdInfo GetAdvertisingIdInfo() override;

    // What later requests answer. A test may set any id, also a malformed one, to see how the
    // caller copes.
    void Set(const AdvertisingIdSimSettings& settings);

private:
    mutable std::mutex mutex_;
    AdvertisingIdSimSettings settings_;
    SimJournal journal_;
};

}  // namespace platform::sim
