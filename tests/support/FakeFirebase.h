#pragma once
// Test doubles of the Firebase app core and Remote Config, installed for one test: the test
// decides when the dependency check answers and when a fetch completes, and with what. Answers
// run on a thread of their own, as the SDK's do, and are joined before the call returns.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/host/headless/HeadlessHost.h"
#include "platform/firebase/FirebaseApp.h"
#include "platform/firebase/RemoteConfig.h"

namespace testing_support {

class FakeFirebaseApp final : public platform::firebase::App {
public:
    void CheckAndFixDependenciesAsync(
        std::function<void(platform::firebase::DependencyStatus)> completion) override {
        std::lock_guard lock(mutex_);
        pending_ = std::move(completion);
        ++checks_;
    }
    // Answers the pending check from another thread; false when none is pending.
    bool Answer(platform::firebase::DependencyStatus status) {
        std::function<void(platform::firebase::DependencyStatus)> completion;
        {
            std::lock_guard lock(mutex_);
            completion = std::move(pending_);
            pending_ = nullptr;
        }
        if (!completion) return false;
        std::thread([&] { completion(status); }).join();
        return true;
    }
    int checks() const {
        std::lock_guard lock(mutex_);
        return checks_;
    }

private:
    mutable std::mutex mutex_;
    std::function<void(platform::firebase::DependencyStatus)> pending_;
    int checks_ = 0;
};

class FakeRemoteConfig final : public platform::firebase::remote_config::RemoteConfig {
public:
    using FetchResult = platform::firebase::remote_config::FetchResult;

    void SetDefaults(const std::map<std::string, std::string>& defaults) override {
        std::lock_guard lock(mutex_);
        defaults_ = defaults;
    }
    void FetchAndActivate(std::function<void(const FetchResult&)> completion) override {
        std::lock_guard lock(mutex_);
        pending_ = std::move(completion);
        ++fetches_;
    }
    std::string GetString(const std::string& key) const override {
        std::lock_guard lock(mutex_);
        if (auto found = active_.find(key); found != active_.end()) return found->second;
        if (auto found = defaults_.find(key); found != defaults_.end()) return found->second;
        return {};
    }

    // The template the next successful fetch activates.
    void SetRemote(std::map<std::string, std::string> values) {
        std::lock_guard lock(mutex_);
        remote_ = std::move(values);
    }
    // Completes the pending fetch from another thread (a success activates the template); false
    // when no fetch is pending.
    bool CompleteFetch(bool succeeded) {
        std::function<void(const FetchResult&)> completion;
        FetchResult result;
        {
            std::lock_guard lock(mutex_);
            completion = std::move(pending_);
            pending_ = nullptr;
            if (succeeded) active_ = remote_;
            result = {
                .succeeded = succeeded, .activated = succeeded, .error = succeeded ? "" : "fetch failed"};
        }
        if (!completion) return false;
        std::thread([&] { completion(result); }).join();
        return true;
    }
    int fetches() const {
        std::lock_guard lock(mutex_);
        return fetches_;
    }
    std::map<std::string, std::string> defaults() const {
        std::lock_guard lock(mutex_);
        return defaults_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_, remote_, active_;
    std::function<void(const FetchResult&)> pending_;
    int fetches_ = 0;
};

// Both doubles, installed while the object lives.
class FakeFirebase {
public:
    FakeFirebase() : app(std::make_shared<FakeFirebaseApp>()), remote(std::make_shared<FakeRemoteConfig>()) {
        platform::firebase::App::Install(app);
        platform::firebase::remote_config::RemoteConfig::Install(remote);
    }
    ~FakeFirebase() {
        platform::firebase::App::Install(nullptr);
        platform::firebase::remote_config::RemoteConfig::Install(nullptr);
    }
    FakeFirebase(const FakeFirebase&) = delete;  // deleted on purpose: one installs, one removes
    FakeFirebase& operator=(const FakeFirebase&) = delete;

    // Firebase becomes ready and the fetch completes (successfully or not), with the frames in
    // between that hand each answer to the main thread: afterwards remote configuration is
    // available and the answers of waiting requests have run.
    void MakeRemoteAvailable(engine::HeadlessHost& host, bool fetchSucceeds = true) {
        app->Answer(platform::firebase::DependencyStatus::Available);
        host.StepFrames(3);
        remote->CompleteFetch(fetchSucceeds);
        host.StepFrames(3);
    }

    std::shared_ptr<FakeFirebaseApp> app;
    std::shared_ptr<FakeRemoteConfig> remote;
};

}  // namespace testing_support
