#pragma once
// Typed configuration values with a built-in default for each key. Callers register a key's
// default (AddDefault), then read it at once (the built-in default until remote values are
// available) or ask for it asynchronously (answered once remote values are available).
//
// No remote source (the Firebase core and its fetch) is wired in, so remote values never become
// available: the defaults stand and asynchronous requests are held, as they are while the Firebase
// core is not ready. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "core/SingletonBehaviour.h"

namespace vyn {

class RemoteConfig : public SingletonBehaviourDontDestroy<RemoteConfig> {
public:
    using Value = std::variant<bool, std::int32_t, std::int64_t, float, double, std::string>;

    void AddDefault(const std::string& key, Value values);
    const std::map<std::string, Value>& Defaults() const { return defaults_; }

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

    bool available() const { return available_; }
    size_t waitingRequests() const { return callOnAvailable_.size(); }

protected:
    void OnAwake() override { available_ = false; }

private:
    // The default's text form, as the remote service would hand it out.
    std::string DefaultText(const std::string& key) const;
    void CallOnAvailable(std::function<void()> task);

    bool available_ = false;
    std::vector<std::function<void()>> callOnAvailable_;
    std::map<std::string, Value> defaults_;
};

}  // namespace vyn
