/*
 * Serves settings from two sources: registered defaults until the first fetch has completed, and
 * the remote service's texts afterwards. The fetch starts once the core module is ready, and its
 * completion hands the defaults to the service, marks the state available and releases the waiting
 * tasks. Defaults are kept both as typed values, for reads before that moment, and as texts for
 * the service. The lock in the shared state orders the completion against AddDefault and
 * CallOnAvailable, which may run on another thread.
 */
#include "remoteconfig/RemoteConfig.h"

#include <fmt/format.h>

#include "analytics/VynFirebaseCore.h"
#include "core/Excutor.h"
#include "core/Logs.h"
#include "platform/firebase/RemoteConfig.h"
#include "remoteconfig/ParseRemoteData.h"

namespace vyn {

using api::vynfirebase::ParseRemoteData;
namespace firebase_rc = platform::firebase::remote_config;

namespace {
void Log(const std::string& text) {
    Logs::Log("[FIREBASE-Remote] " + text);
}
}  // namespace

// Defaults become text because the service takes them in that form. The result can be parsed back
// later: true becomes "true", 30 becomes "30" and 0.5 becomes "0.5".
std::string RemoteConfig::TextOf(const Value& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else {
                return fmt::format("{}", v);
            }
        },
        value);
}

void RemoteConfig::OnAwake() {
    state_->available = false;
    Excutor::Instance();  // the fetch's completion schedules from an SDK thread
    engine::Ref<RemoteConfig> self(this);
    // The module may become ready after this component is gone, hence the checked reference.
    api::vynfirebase::VynFirebaseCore::Instance()->InitModule([self] {
        if (self) self->InitRemoteConfig();
    });
}

void RemoteConfig::InitRemoteConfig() {
    // A repeated call does not start a second fetch, whether the first is still running or has
    // completed.
    if (state_->available || state_->fetchStarted) return;
    state_->fetchStarted = true;
    state_->service = firebase_rc::RemoteConfig::GetInstance();
    // The service keeps the completion until it answers, and the state keeps the service: the
    // completion holds the state weakly, so that a fetch that never answers keeps nothing alive
    // after the component is gone (an answer then has no one left to tell).
    std::weak_ptr<State> weak = state_;
    state_->service->FetchAndActivate([weak](const firebase_rc::FetchResult& result) {
        if (const std::shared_ptr<State> state = weak.lock()) OnFetchCompleted(state, result);
    });
}

// Works on the state alone and does not touch the component, which may be destroyed while an
// answer is being handled.
void RemoteConfig::OnFetchCompleted(const std::shared_ptr<State>& state,
                                    const firebase_rc::FetchResult& result) {
    Log("Fetch Completed.");
    // A failed fetch still goes on to make the state available. Readers then get what the service
    // holds, including the defaults, and waiting tasks are not left hanging.
    if (!result.succeeded) Log("Fetch failed: " + result.error);
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard guard(state->lock);
        // The defaults go in before the flag is set, so a reader that sees the flag finds them in
        // the service.
        SetDefault(*state);
        state->available = true;
        // Taking the list under the same lock as the flag means that a task is either in this
        // batch or finds the state available; none is lost or run twice.
        waiting.swap(state->callOnAvailable);
    }
    if (waiting.empty()) return;
    // The tasks run later and outside the lock, so a task may itself call CallOnAvailable or
    // AddDefault without blocking on it. They run in the order in which they were added.
    Excutor::Schedule(
        [waiting = std::move(waiting)] {
            for (const auto& task : waiting)
                task();
        },
        0, false);
}

// Callers hold the lock, since texts is read here. Without a service yet, nothing happens, and the
// completion passes the whole set on later.
void RemoteConfig::SetDefault(State& state) {
    if (state.service) state.service->SetDefaults(state.texts);
}

// Each default's text is made once, when it is registered; once remote values are available the
// service is given the whole set again, which its SetDefaults replaces.
void RemoteConfig::AddDefault(const std::string& key, Value values) {
    std::lock_guard guard(state_->lock);
    // The first default for a key stays; later ones are ignored.
    if (state_->defaults.contains(key)) return;
    // The text is made before the value is moved into the map below.
    std::string text = TextOf(values);
    Log(fmt::format("Add Default {0}={1}", key, text));
    state_->defaults.emplace(key, std::move(values));
    state_->texts.emplace(key, std::move(text));
    // Before the fetch completes there is no need to pass anything on, as the completion does that
    // for the full set.
    if (state_->available) SetDefault(*state_);
}

size_t RemoteConfig::waitingRequests() const {
    std::lock_guard guard(state_->lock);
    return state_->callOnAvailable.size();
}

// The result points into the stored map and is null for an unknown key, which callers turn into an
// empty or zero value.
const RemoteConfig::Value* RemoteConfig::DefaultOf(const std::string& key) const {
    auto found = state_->defaults.find(key);
    return found == state_->defaults.end() ? nullptr : &found->second;
}

// The lookup uses the key alone; the namespace appears in the log line. Without a service the text
// is empty.
std::string RemoteConfig::RemoteText(const std::string& key, const std::string& configNamespace) const {
    const std::string text = state_->service ? state_->service->GetString(key) : std::string();
    if (configNamespace.empty()) {
        Log("Get remote key =" + key + ", value=[" + text + "]");
    } else {
        Log("Get remote key=" + key + ", namespace=" + configNamespace + ", value=[" + text + "]");
    }
    return text;
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& configNamespace) const {
    if (available()) return ParseRemoteData(RemoteText(key, configNamespace)).StringValue();
    const Value* stored = DefaultOf(key);
    // A default of another type is returned as its text, so a default of 30 reads as "30".
    const std::string value = stored ? TextOf(*stored) : std::string();
    Log(fmt::format("Get default key={0}, value=[{1}]", key, value));
    return value;
}

bool RemoteConfig::GetBool(const std::string& key, const std::string& configNamespace) const {
    if (available()) return ParseRemoteData(RemoteText(key, configNamespace)).BooleanValue();
    const Value* stored = DefaultOf(key);
    const bool* flag = stored ? std::get_if<bool>(stored) : nullptr;
    // Before the fetch completes, a default counts only if it was registered as a bool; another
    // type or a missing key gives false.
    const bool value = flag ? *flag : false;
    Log(fmt::format("Get default key={0}, value=[{1}]", key, value ? "true" : "false"));
    return value;
}

std::int64_t RemoteConfig::GetLong(const std::string& key, const std::string& configNamespace) const {
    if (available()) return ParseRemoteData(RemoteText(key, configNamespace)).LongValue();
    const Value* stored = DefaultOf(key);
    std::int64_t value = 0;
    if (stored) {
        // Both integer widths are accepted, since get_if matches the exact type held. At most one
        // of the two tests succeeds, and a default of another type leaves 0.
        if (auto* wide = std::get_if<std::int64_t>(stored)) value = *wide;
        if (auto* narrow = std::get_if<std::int32_t>(stored)) value = *narrow;
    }
    Log(fmt::format("Get default key={0}, value=[{1}]", key, value));
    return value;
}

double RemoteConfig::GetDouble(const std::string& key, const std::string& configNamespace) const {
    if (available()) return ParseRemoteData(RemoteText(key, configNamespace)).DoubleValue();
    const Value* stored = DefaultOf(key);
    double value = 0;
    if (stored) {
        if (auto* wide = std::get_if<double>(stored)) value = *wide;
        // A float is widened to double without loss; an integer default matches neither test and
        // leaves 0.
        if (auto* narrow = std::get_if<float>(stored)) value = *narrow;
    }
    Log(fmt::format("Get default key={0}, value=[{1}]", key, value));
    return value;
}

void RemoteConfig::CallOnAvailable(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard guard(state_->lock);
        // The test and the push share one lock. Otherwise the completion could empty the list
        // between them, and the task would wait forever.
        if (!state_->available) {
            state_->callOnAvailable.push_back(std::move(task));
            return;
        }
    }
    // Even when values are already there the task is scheduled instead of being called here, so it
    // does not run inside the caller.
    Excutor::Schedule(std::move(task), 0, false);
}

// The value is read when the task runs, not when it is requested, so it comes from the service. If
// the component is gone by then, the action is not called.
void RemoteConfig::GetStringAsync(const std::string& key, std::function<void(std::string)> action,
                                  const std::string& configNamespace) {
    if (!action) return;
    engine::Ref<RemoteConfig> self(this);
    CallOnAvailable([self, key, action, configNamespace] {
        if (self) action(self->GetString(key, configNamespace));
    });
}
// Follows the same path as GetStringAsync. The action gets true only for the text "true", in upper
// or lower case, with surrounding white space ignored.
void RemoteConfig::GetBoolAsync(const std::string& key, std::function<void(bool)> action,
                                const std::string& configNamespace) {
    if (!action) return;
    engine::Ref<RemoteConfig> self(this);
    CallOnAvailable([self, key, action, configNamespace] {
        if (self) action(self->GetBool(key, configNamespace));
    });
}
// Waits in the same way; a text that is not entirely an integer, such as "2.5", reaches the action
// as 0.
void RemoteConfig::GetLongAsync(const std::string& key, std::function<void(std::int64_t)> action,
                                const std::string& configNamespace) {
    if (!action) return;
    engine::Ref<RemoteConfig> self(this);
    CallOnAvailable([self, key, action, configNamespace] {
        if (self) action(self->GetLong(key, configNamespace));
    });
}
// Here "2.5" arrives as 2.5, while empty or unreadable text arrives as 0.
void RemoteConfig::GetDoubleAsync(const std::string& key, std::function<void(double)> action,
                                  const std::string& configNamespace) {
    if (!action) return;
    engine::Ref<RemoteConfig> self(this);
    CallOnAvailable([self, key, action, configNamespace] {
        if (self) action(self->GetDouble(key, configNamespace));
    });
}

}  // namespace vyn
