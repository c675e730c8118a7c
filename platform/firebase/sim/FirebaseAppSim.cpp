/*
 * Answers the app's dependency check with a status and a delay that come from a settings file or
 * from SetAnswer. A check copies both under the mutex, writes itself to the journal and posts its
 * answer to the simulator's thread. When that falls due, Answer writes the status and then runs
 * the completion. SetAnswer therefore affects later checks, while those already waiting keep the
 * status and delay they started with.
 */
#include "platform/firebase/sim/FirebaseAppSim.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace platform::sim {
namespace {
using firebase::DependencyStatus;

constexpr std::string_view kStatusKey = "dependencyStatus";
constexpr std::string_view kDelayKey = "answerDelaySeconds";
constexpr std::string_view kNever = "never";
constexpr double kMaxDelaySeconds = 3600;

constexpr std::array<DependencyStatus, 8> kStatuses = {
    DependencyStatus::Available,
    DependencyStatus::UnavailableDisabled,
    DependencyStatus::UnavailableInvalid,
    DependencyStatus::UnavailableMissing,
    DependencyStatus::UnavailablePermission,
    DependencyStatus::UnavailableUpdaterequired,
    DependencyStatus::UnavailableUpdating,
    DependencyStatus::UnavailableOther,
};

std::optional<DependencyStatus> StatusNamed(std::string_view name) {
    for (DependencyStatus status : kStatuses)
        if (firebase::ToString(status) == name) return status;
    return std::nullopt;
}

std::string_view AnswerName(const std::optional<DependencyStatus>& answer) {
    return answer ? firebase::ToString(*answer) : kNever;
}

}  // namespace

FirebaseAppSimSettings FirebaseAppSimSettings::Load() {
    const SimSettings file = SimSettings::Load(FirebaseAppSim::kName, {kStatusKey, kDelayKey});
    FirebaseAppSimSettings settings;
    // One slot more than there are statuses, as the last is for "never": 8 + 1 = 9 choices.
    std::array<std::string_view, kStatuses.size() + 1> choices{};
    for (size_t i = 0; i < kStatuses.size(); ++i)
        choices[i] = firebase::ToString(kStatuses[i]);
    choices.back() = kNever;
    const std::string chosen = file.Choice(kStatusKey, AnswerName(settings.answer), choices);
    // "never" is no status name, so StatusNamed gives nullopt, which is how the settings say that
    // checks stay unanswered.
    settings.answer = StatusNamed(chosen);
    // The file counts in seconds and the settings in milliseconds: the default 250 is offered as
    // 0.25, and a 1.5 in the file becomes 1500.
    const double seconds = file.Number(kDelayKey, settings.answerDelay.count() / 1000.0, 0, kMaxDelaySeconds);
    settings.answerDelay = std::chrono::milliseconds(std::llround(seconds * 1000));
    return settings;
}

FirebaseAppSim::FirebaseAppSim(const FirebaseAppSimSettings& settings)
    : answer_(settings.answer),
      answerDelay_(settings.answerDelay),
      journal_(kName),
      thread_(settings.manual) {}

std::shared_ptr<FirebaseAppSim> FirebaseAppSim::Install(const FirebaseAppSimSettings& settings) {
    auto simulator = std::make_shared<FirebaseAppSim>(settings);
    firebase::App::Install(simulator);
    return simulator;
}

void FirebaseAppSim::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> completion) {
    std::optional<DependencyStatus> answer;
    std::chrono::milliseconds delay;
    {
        // Both values are copied under one lock, so that a SetAnswer on another thread cannot pair
        // an old status with a new delay.
        std::lock_guard lock(mutex_);
        answer = answer_;
        delay = answerDelay_;
    }
    journal_.Append({{"event", "checkDependencies"},
                     {"answer", AnswerName(answer)},
                     {"delaySeconds", delay.count() / 1000.0}});
    // The check is in the journal by now, with "never" as its answer; the completion is dropped
    // unrun.
    if (!answer) return;
    thread_.Post(
        delay, [this, status = *answer, completion = std::move(completion)] { Answer(status, completion); });
}

// Runs without mutex_, so the completion may call SetAnswer.
void FirebaseAppSim::Answer(DependencyStatus status,
                            const std::function<void(DependencyStatus)>& completion) {
    journal_.Append({{"event", "dependencyStatus"}, {"status", firebase::ToString(status)}});
    // Last: the simulator may be gone once the completion has run.
    if (completion) completion(status);
}

void FirebaseAppSim::Advance(std::chrono::milliseconds step) {
    thread_.Advance(step);
}

void FirebaseAppSim::SetAnswer(std::optional<DependencyStatus> answer, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
    answerDelay_ = delay;
}

}  // namespace platform::sim
