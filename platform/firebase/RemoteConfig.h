#pragma once
// Firebase Remote Config, shaped like the vendor's C++ SDK (firebase::remote_config): defaults
// set by the app, a fetch of the remote template that is activated at once, and reads of one
// key's value as text. After activation a key reads its remote value, else its default, else
// empty text. The fetch's completion runs on an SDK worker thread.
// Any thread.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::firebase::remote_config {

struct FetchResult {
    bool succeeded = false;
    // Whether newly fetched values were activated (false when the template did not change or the
    // fetch failed; the values held before stay).
    bool activated = false;
    std::string error;  // why the fetch failed; empty when it succeeded
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    // Replaces the app's defaults (key to the value's text form).
    virtual void SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
    // Fetches the remote template and activates it; `completion` runs once, on an SDK worker
    // thread, also when the fetch fails.
    virtual void FetchAndActivate(std::function<void(const FetchResult&)> completion) = 0;
    // The key's activated remote value, else its default, else empty text.
    virtual std::string GetString(const std::string& key) const = 0;

    // The installed implementation (the default instance of the default app); without one, a
    // service that has no remote values and whose fetch fails at once. Never null.
    static std::shared_ptr<RemoteConfig> GetInstance();
    // Every later GetInstance answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<RemoteConfig> implementation);
};

}  // namespace platform::firebase::remote_config
