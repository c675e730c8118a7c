#pragma once
// Google's consent library (UMP) of a desktop or test run. An update of the consent information
// answers after a latency by the device's region (the request's debug geography, else the
// settings'): in the EEA consent is required until the user has answered the consent form; the
// form is a "ConsentForm" dialog over the game with the buttons "Consent" and "Do not consent".
// Either answer lets ads be requested, as UMP does; the answer is kept in sim/ump.state.json and
// read at the next start, and Reset forgets it. Every request, form and answer is written to
// sim/ump.jsonl; settings come from sim/ump.json. Completions run on the simulator's thread.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/gma/ConsentInformation.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

enum class ConsentRegion { EEA, NotEEA };
enum class ConsentAnswer { Consent, DoNotConsent };

struct ConsentSimSettings {
    bool manual = false;  // the test moves the clock (Advance); nothing runs before
    double latencySeconds = 0.3;
    ConsentRegion region = ConsentRegion::EEA;  // where the device is without a debug geography
    bool failUpdates = false;                   // every update fails as without a network
    bool failForms = false;                     // every form fails to load
    bool overlay = true;                        // draw the forms over the game

    // From sim/ump.json: {"latencySeconds": 0.3, "region": "EEA" | "NotEEA", "failUpdates": false,
    // "failForms": false, "overlay": true}.
    static ConsentSimSettings Load();
};

class ConsentSim final : public gma::ump::ConsentInformation {
public:
    static constexpr std::string_view kName = "ump";

    // Reads the answer an earlier run stored.
    explicit ConsentSim(const ConsentSimSettings& settings);
    // Drops the completions not yet run and takes its form off the screen.
    ~ConsentSim() override;
    ConsentSim(const ConsentSim&) = delete;  // deleted on purpose: owns a thread
    ConsentSim& operator=(const ConsentSim&) = delete;

    // Makes a simulator with `settings`, installs it as the consent library and returns it.
    static std::shared_ptr<ConsentSim> Install(const ConsentSimSettings& settings);

    void RequestConsentInfoUpdate(const gma::ump::ConsentRequestParameters& parameters,
                                  gma::ump::FormCompletion completion) override;
    void LoadConsentForm(gma::ump::FormCompletion completion) override;
    void ShowConsentForm(gma::ump::FormCompletion completion) override;
    void LoadAndShowConsentFormIfRequired(gma::ump::FormCompletion completion) override;
    void ShowPrivacyOptionsForm(gma::ump::FormCompletion completion) override;
    gma::ump::ConsentStatus GetConsentStatus() const override;
    gma::ump::ConsentFormStatus GetConsentFormStatus() const override;
    gma::ump::PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override;
    bool CanRequestAds() const override;
    void Reset() override;

    // Answers the form on screen as the user would; false when no form is up. Its completion
    // runs on the simulator's thread.
    bool Answer(ConsentAnswer answer);
    bool FormUp() const;
    // Manual mode: moves the clock on by `step`; the completions due by then have run.
    void Advance(std::chrono::nanoseconds step = std::chrono::nanoseconds::zero());
    ConsentSimSettings settings() const;
    // Later requests and forms follow `settings`; the clock's mode stays.
    void SetSettings(const ConsentSimSettings& settings);
    // sim/ump.state.json in the data folder.
    static std::filesystem::path StatePath();

private:
    enum class FormKind { Consent, PrivacyOptions };
    struct Form {
        FormKind kind;
        gma::ump::FormCompletion completion;
        std::optional<std::uint64_t> sheet;
    };
    // What a press on the form's sheet reaches; null once the simulator is going away.
    struct Link {
        explicit Link(ConsentSim* owner) : sim(owner) {}
        std::mutex mutex;
        ConsentSim* sim;
    };

    // On the simulator's thread: puts the form up, or fails at once when one is up already.
    void OpenForm(FormKind kind, gma::ump::FormCompletion completion);
    void Fail(const gma::ump::FormCompletion& completion, gma::ump::FormErrorCode code,
              std::string_view message);
    void Store(ConsentAnswer answer);
    void LoadState();
    std::chrono::nanoseconds Latency() const;

    mutable std::mutex mutex_;
    ConsentSimSettings settings_;
    gma::ump::ConsentStatus status_ = gma::ump::ConsentStatus::Unknown;
    gma::ump::ConsentFormStatus formStatus_ = gma::ump::ConsentFormStatus::Unknown;
    gma::ump::PrivacyOptionsRequirementStatus privacy_ = gma::ump::PrivacyOptionsRequirementStatus::Unknown;
    bool updated_ = false;     // an update has answered
    bool formLoaded_ = false;  // LoadConsentForm answered and the form has not been shown since
    std::optional<ConsentAnswer> stored_;
    std::optional<Form> form_;  // the form on screen

    std::shared_ptr<Link> link_;
    SimJournal journal_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
