#pragma once
// The Firebase app core of a desktop or test run: the dependency check answers on the
// simulator's own thread after a delay, with the status its settings choose, or never. It writes
// each check and each answer to sim/firebase.jsonl, as
// {"time": ..., "event": "checkDependencies", "answer": "kDependencyStatusAvailable", "delaySeconds": 0.25}
// and {"time": ..., "event": "dependencyStatus", "status": "kDependencyStatusAvailable"}.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/firebase/FirebaseApp.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

struct FirebaseAppSimSettings {
    // The status every check answers; absent: checks never answer.
    std::optional<firebase::DependencyStatus> answer = firebase::DependencyStatus::Available;
    std::chrono::milliseconds answerDelay{250};
    // The test moves the simulator's clock (FirebaseAppSim::Advance); nothing answers before.
    bool manual = false;

    // From sim/firebase.json: {"dependencyStatus": "kDependencyStatusUnavailableUpdaterequired",
    // "answerDelaySeconds": 1.5}; "dependencyStatus" is one of the vendor's status names or "never".
    static FirebaseAppSimSettings Load();
};

class FirebaseAppSim final : public firebase::App {
public:
    static constexpr std::string_view kName = "firebase";

    explicit FirebaseAppSim(const FirebaseAppSimSettings& settings);
    // Makes a simulator with `settings`, installs it as the Firebase app and returns it.
    static std::shared_ptr<FirebaseAppSim> Install(const FirebaseAppSimSettings& settings);

    // The answer comes on the simulator's thread; a check still waiting when the simulator is
    // destroyed is never answered.
    void CheckAndFixDependenciesAsync(std::function<void(firebase::DependencyStatus)> completion) override;

    // Manual mode: moves the clock on by `step`; the checks due by then are answered before it
    // returns.
    void Advance(std::chrono::milliseconds step);
    // What later checks answer (absent: never), and after how long.
    void SetAnswer(std::optional<firebase::DependencyStatus> answer, std::chrono::milliseconds delay);

private:
    void Answer(firebase::DependencyStatus status,
                const std::function<void(firebase::DependencyStatus)>& completion);

    mutable std::mutex mutex_;
    std::optional<firebase::DependencyStatus> answer_;
    std::chrono::milliseconds answerDelay_;
    SimJournal journal_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
