#include "remoteconfig/RemoteConfig.h"

#include <fmt/format.h>

#include "core/Excutor.h"
#include "remoteconfig/ParseRemoteData.h"

namespace vyn {

using api::vynfirebase::ParseRemoteData;

void RemoteConfig::AddDefault(const std::string& key, Value values) {
    defaults_[key] = std::move(values);
}

std::string RemoteConfig::DefaultText(const std::string& key) const {
    auto found = defaults_.find(key);
    if (found == defaults_.end()) return "";
    return std::visit(
        [](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<V, bool>) {
                return value ? "true" : "false";
            } else {
                return fmt::format("{}", value);
            }
        },
        found->second);
}

std::string RemoteConfig::GetString(const std::string& key, const std::string&) const {
    return DefaultText(key);
}
bool RemoteConfig::GetBool(const std::string& key, const std::string&) const {
    return ParseRemoteData(DefaultText(key)).BooleanValue();
}
std::int64_t RemoteConfig::GetLong(const std::string& key, const std::string&) const {
    return ParseRemoteData(DefaultText(key)).LongValue();
}
double RemoteConfig::GetDouble(const std::string& key, const std::string&) const {
    return ParseRemoteData(DefaultText(key)).DoubleValue();
}

void RemoteConfig::CallOnAvailable(std::function<void()> task) {
    if (!task) return;
    if (available_) {
        Excutor::Schedule(std::move(task), 0, false);
        return;
    }
    callOnAvailable_.push_back(std::move(task));
}

void RemoteConfig::GetStringAsync(const std::string& key, std::function<void(std::string)> action,
                                  const std::string& configNamespace) {
    if (!action) return;
    CallOnAvailable([this, key, action, configNamespace] { action(GetString(key, configNamespace)); });
}
void RemoteConfig::GetBoolAsync(const std::string& key, std::function<void(bool)> action,
                                const std::string& configNamespace) {
    if (!action) return;
    CallOnAvailable([this, key, action, configNamespace] { action(GetBool(key, configNamespace)); });
}
void RemoteConfig::GetLongAsync(const std::string& key, std::function<void(std::int64_t)> action,
                                const std::string& configNamespace) {
    if (!action) return;
    CallOnAvailable([this, key, action, configNamespace] { action(GetLong(key, configNamespace)); });
}
void RemoteConfig::GetDoubleAsync(const std::string& key, std::function<void(double)> action,
                                  const std::string& configNamespace) {
    if (!action) return;
    CallOnAvailable([this, key, action, configNamespace] { action(GetDouble(key, configNamespace)); });
}

}  // namespace vyn
