#pragma once
// Typed configuration values that Firebase Remote Config can change without a new build, with a
// built-in default for each key. Callers register a key's default (AddDefault; the first
// registration wins), then read it at once (GetString, GetBool, GetLong, GetDouble: the remote
// value once remote values are available, the built-in default before) or ask for it
// asynchronously (answered on the main thread once remote values are available, never inside the
// call). Remote values are fetched and activated once per run, as soon as the Firebase core is
// ready (VynFirebaseCore::InitModule); a failed fetch makes them available too, from what the
// service already holds or the defaults.
//
// Main thread only, but for the fetch's completion, which may run on an SDK worker thread: it
// pushes the defaults, sets `available` and takes the waiting requests under the lock under which
// CallOnAvailable tests `available` and appends, so a request made meanwhile is never lost.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "core/SingletonBehaviour.h"

namespace platform::firebase::remote_config {
class RemoteConfig;
struct FetchResult;
}  // namespace platform::firebase::remote_config

namespace vyn {

class RemoteConfig : public SingletonBehaviourDontDestroy<RemoteConfig> {
public:
    using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;

    void AddDefault(const std::string& key, Value values);
    // The built-in defaults. Main thread.
    const std::map<std::string, Value>& Defaults() const { return state_->defaults; }

    std::string GetString(const std::string& key, const std::string& configNamespace = "") const;
    bool GetBool(const std::string& key, const std::string& configNamespace = "") const;
    std::int64_t GetLong(const std::string& key, const std::string& configNamespace = "") const;
    double GetDouble(const std::string& key, const std::string& configNamespace = "") const;

    void GetStringAsync(const std::string& key, std::function<void(std::string)> action,
                        const std::string& configNamespace = "");
    void GetBoolAsync(const std::string& key, std::function<void(bool)> action,
                      const std::string& configNamespace = "");
    void GetLongAsync(const std::string& key, std::function<void(std::int64_t)> action,
                      const std::string& configNamespace = "");
    void GetDoubleAsync(const std::string& key, std::function<void(double)> action,
                        const std::string& configNamespace = "");

    bool available() const { return state_->available.load(); }
    // Requests waiting for remote values.
    size_t waitingRequests() const;

    // The text form of a value, as the remote service is given it ("true", "90", "0.5", ...).
    static std::string TextOf(const Value& value);

protected:
    void OnAwake() override;

private:
    // Owned by the component; the fetch's completion, which may come after the component is gone,
    // holds it weakly.
    struct State {
        std::mutex lock;
        std::atomic<bool> available{false};
        std::vector<std::function<void()>> callOnAvailable;
        std::map<std::string, Value> defaults;     // written on the main thread under the lock
        std::map<std::string, std::string> texts;  // the defaults' text forms, as the service takes them
        std::shared_ptr<platform::firebase::remote_config::RemoteConfig> service;
        bool fetchStarted = false;
    };

    void InitRemoteConfig();
    static void OnFetchCompleted(const std::shared_ptr<State>& state,
                                 const platform::firebase::remote_config::FetchResult& result);
    // Hands the defaults' texts to the service (under the state's lock).
    static void SetDefault(State& state);
    void CallOnAvailable(std::function<void()> task);
    // The remote text of `key`, with its log line.
    std::string RemoteText(const std::string& key, const std::string& configNamespace) const;
    const Value* DefaultOf(const std::string& key) const;

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vyn
