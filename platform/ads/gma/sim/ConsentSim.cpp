/*
 * Plays the consent SDK for desktop and test runs. Each request posts a task to thread_; the task
 * reads the settings and state under mutex_, releases it, and then writes the journal and runs the
 * completion. An information update has to succeed before a form can be loaded, and
 * ShowConsentForm needs a loaded form, while LoadAndShowConsentFormIfRequired does both steps
 * itself. An open form waits in form_ until Answer takes it, called by a button press or directly.
 * The answer is kept in memory and in a state file, which the constructor reads on the next run.
 */
#include "platform/ads/gma/sim/ConsentSim.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/sim/SimScreen.h"

namespace platform::sim {

using gma::ump::ConsentFormStatus;
using gma::ump::ConsentStatus;
using gma::ump::DebugGeography;
using gma::ump::FormCompletion;
using gma::ump::FormError;
using gma::ump::FormErrorCode;
using gma::ump::PrivacyOptionsRequirementStatus;

namespace {

constexpr std::string_view kLatencyKey = "latencySeconds";
constexpr std::string_view kRegionKey = "region";
constexpr std::string_view kFailUpdatesKey = "failUpdates";
constexpr std::string_view kFailFormsKey = "failForms";
constexpr std::string_view kOverlayKey = "overlay";
// These must match what RegionName returns, since Load passes that name as the default choice and
// compares the result with "EEA".
constexpr std::array<std::string_view, 2> kRegionNames = {"EEA", "NotEEA"};
// One hour, the upper bound Load passes for the latency. The constructor and SetSettings do not
// apply it.
constexpr double kMaxLatencySeconds = 3600;

constexpr std::string_view kAnswerKey = "answer";
// These identifiers come back in the press callback of OpenForm, which compares them; the visible
// labels can change without touching it.
constexpr std::string_view kConsentButton = "Consent";
constexpr std::string_view kDoNotConsentButton = "DoNotConsent";

const char* RegionName(ConsentRegion region) {
    return region == ConsentRegion::EEA ? "EEA" : "NotEEA";
}

const char* StatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
        case ConsentStatus::Unknown:
            break;
    }
    return "Unknown";
}

const char* GeographyName(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::EEA:
            return "EEA";
        case DebugGeography::NotEEA:
            return "NotEEA";
        case DebugGeography::Disabled:
            break;
    }
    return "Disabled";
}

// The answer as the state file and the journal name it.
const char* AnswerName(ConsentAnswer answer) {
    return answer == ConsentAnswer::Consent ? "consent" : "doNotConsent";
}

// Both kinds of form use this sheet; the kind shows in the journal alone.
Sheet FormSheet() {
    return {
        .kind = SheetKind::Dialog,
        .name = "ConsentForm",
        .title = "Your consent",
        .lines = {"This app asks for your consent to use your personal data.",
                  "Google and its partners use your data to show you personalised ads and to measure them.",
                  "You can change your choice at any time in the privacy options."},
        .buttons = {{.id = std::string(kConsentButton), .label = "Consent"},
                    {.id = std::string(kDoNotConsentButton), .label = "Do not consent"}}};
}

}  // namespace

ConsentSimSettings ConsentSimSettings::Load() {
    const SimSettings file = SimSettings::Load(
        ConsentSim::kName, {kLatencyKey, kRegionKey, kFailUpdatesKey, kFailFormsKey, kOverlayKey});
    // Each read below passes the field's own default, so the defaults live in the struct alone.
    // The manual flag is not read from the file and keeps its default.
    ConsentSimSettings settings;
    settings.latencySeconds = file.Number(kLatencyKey, settings.latencySeconds, 0, kMaxLatencySeconds);
    settings.region = file.Choice(kRegionKey, RegionName(settings.region), kRegionNames) == "EEA"
                          ? ConsentRegion::EEA
                          : ConsentRegion::NotEEA;
    settings.failUpdates = file.Bool(kFailUpdatesKey, settings.failUpdates);
    settings.failForms = file.Bool(kFailFormsKey, settings.failForms);
    settings.overlay = file.Bool(kOverlayKey, settings.overlay);
    return settings;
}

// The link carries a plain pointer to this object for the screen's button callbacks, which may
// outlive it; the destructor clears that pointer.
ConsentSim::ConsentSim(const ConsentSimSettings& settings)
    : settings_(settings), link_(std::make_shared<Link>(this)), journal_(kName), thread_(settings.manual) {
    LoadState();
}

ConsentSim::~ConsentSim() {
    {
        // A press holds this mutex while it answers, so taking it waits for a press in progress;
        // later presses find a null pointer and do nothing.
        std::lock_guard lock(link_->mutex);
        link_->sim = nullptr;
    }
    std::optional<std::uint64_t> sheet;
    {
        std::lock_guard lock(mutex_);
        if (form_) sheet = form_->sheet;
        // The completion of a form still open is dropped without being called.
        form_.reset();
    }
    if (sheet) SimScreen::Get().Remove(*sheet);
}

std::shared_ptr<ConsentSim> ConsentSim::Install(const ConsentSimSettings& settings) {
    // The program sees the interface, while the caller gets the concrete type with Answer, Advance
    // and SetSettings, which the interface lacks.
    auto simulator = std::make_shared<ConsentSim>(settings);
    gma::ump::ConsentInformation::Install(simulator);
    return simulator;
}

std::filesystem::path ConsentSim::StatePath() {
    return SimFilePath(kName, ".state.json");
}

std::chrono::nanoseconds ConsentSim::Latency() const {
    // Locks mutex_ itself, so callers read the latency before they take the lock. 0.25 seconds
    // becomes 250,000,000 ns. The delay is fixed when a task is posted, whereas the failure flags
    // are read when it runs.
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(settings_.latencySeconds));
}

void ConsentSim::RequestConsentInfoUpdate(const gma::ump::ConsentRequestParameters& parameters,
                                          FormCompletion completion) {
    const DebugGeography geography = parameters.debug_settings.debug_geography;
    // Written at the call, before the latency, so the journal shows the request even when it fails
    // later.
    journal_.Append({{"event", "consentInfoUpdate"},
                     {"debugGeography", GeographyName(geography)},
                     {"underAgeOfConsent", parameters.tag_for_under_age_of_consent},
                     {"testDeviceIds", parameters.debug_settings.debug_device_ids}});
    thread_.Post(Latency(), [this, geography, completion = std::move(completion)] {
        bool fail = false;
        ConsentRegion region = ConsentRegion::EEA;
        ConsentStatus status = ConsentStatus::Unknown;
        {
            std::lock_guard lock(mutex_);
            fail = settings_.failUpdates;
            region = settings_.region;
            // A debug geography in the request wins over the configured region; Disabled leaves
            // the region as configured.
            if (geography == DebugGeography::EEA) region = ConsentRegion::EEA;
            if (geography == DebugGeography::NotEEA) region = ConsentRegion::NotEEA;
            // A failed update leaves the earlier state alone, so a status from a previous update
            // or from the state file still counts.
            if (!fail) {
                const bool eea = region == ConsentRegion::EEA;
                status_ = ConsentStatus::NotRequired;
                // Having an answer is what matters, not which one: a refusal also gives Obtained.
                // Outside the EEA the status is NotRequired even with a stored answer.
                if (eea) status_ = stored_ ? ConsentStatus::Obtained : ConsentStatus::Required;
                formStatus_ = eea ? ConsentFormStatus::Available : ConsentFormStatus::Unavailable;
                privacy_ = eea ? PrivacyOptionsRequirementStatus::Required
                               : PrivacyOptionsRequirementStatus::NotRequired;
                updated_ = true;
                status = status_;
            }
        }
        if (fail)
            return Fail(completion, FormErrorCode::Network,
                        "Error making request: the consent server cannot be reached.");
        journal_.Append({{"event", "consentInfoUpdated"},
                         {"region", RegionName(region)},
                         {"consentStatus", StatusName(status)}});
        // Runs after the lock is released, because a completion may well call GetConsentStatus or
        // CanRequestAds, which take it again.
        if (completion) completion(std::nullopt);
    });
}

void ConsentSim::LoadConsentForm(FormCompletion completion) {
    thread_.Post(Latency(), [this, completion = std::move(completion)] {
        bool updated = false;
        bool available = false;
        bool fail = false;
        {
            std::lock_guard lock(mutex_);
            updated = updated_;
            available = formStatus_ == ConsentFormStatus::Available;
            fail = settings_.failForms;
            // A failed load also discards a form loaded earlier. The checks below report the first
            // cause that applies: without an update the answer is InvalidOperation, even when
            // failForms is set.
            formLoaded_ = updated && available && !fail;
        }
        if (!updated)
            return Fail(completion, FormErrorCode::InvalidOperation,
                        "Request the consent information first.");
        if (!available)
            return Fail(completion, FormErrorCode::Unavailable,
                        "No consent form is available for this user.");
        if (fail) return Fail(completion, FormErrorCode::Network, "The consent form could not be loaded.");
        journal_.Append({{"event", "formLoaded"}});
        if (completion) completion(std::nullopt);
    });
}

void ConsentSim::ShowConsentForm(FormCompletion completion) {
    thread_.Post(std::chrono::nanoseconds::zero(), [this, completion = std::move(completion)] {
        bool loaded = false;
        {
            std::lock_guard lock(mutex_);
            // Showing uses up the load, even if OpenForm then finds another form open; a second
            // show needs a new LoadConsentForm.
            loaded = std::exchange(formLoaded_, false);
        }
        if (!loaded) return Fail(completion, FormErrorCode::InvalidOperation, "Load the consent form first.");
        OpenForm(FormKind::Consent, completion);
    });
}

void ConsentSim::LoadAndShowConsentFormIfRequired(FormCompletion completion) {
    thread_.Post(std::chrono::nanoseconds::zero(), [this, completion = std::move(completion)] {
        bool updated = false;
        bool required = false;
        {
            std::lock_guard lock(mutex_);
            updated = updated_;
            required = status_ == ConsentStatus::Required;
        }
        if (!updated)
            return Fail(completion, FormErrorCode::InvalidOperation,
                        "Request the consent information first.");
        // Success without a form: the user is outside the EEA or has answered already.
        if (!required) {
            if (completion) completion(std::nullopt);
            return;
        }
        // Loading the form takes as long as a request.
        thread_.Post(Latency(), [this, completion] {
            // The failure flag is read after the latency, so a change of settings during the wait
            // still counts. This path neither needs nor changes formLoaded_.
            bool fail = false;
            {
                std::lock_guard lock(mutex_);
                fail = settings_.failForms;
            }
            if (fail)
                return Fail(completion, FormErrorCode::Network, "The consent form could not be loaded.");
            OpenForm(FormKind::Consent, completion);
        });
    });
}

void ConsentSim::ShowPrivacyOptionsForm(FormCompletion completion) {
    thread_.Post(Latency(), [this, completion = std::move(completion)] {
        bool required = false;
        bool fail = false;
        {
            std::lock_guard lock(mutex_);
            // Stays Required in the EEA after the user has answered, so the choice can be changed;
            // after a Reset it is Unknown and the request fails until the next update.
            required = privacy_ == PrivacyOptionsRequirementStatus::Required;
            fail = settings_.failForms;
        }
        if (!required)
            return Fail(completion, FormErrorCode::InvalidOperation,
                        "The privacy options form is not required.");
        if (fail)
            return Fail(completion, FormErrorCode::Network, "The privacy options form could not be loaded.");
        OpenForm(FormKind::PrivacyOptions, completion);
    });
}

void ConsentSim::OpenForm(FormKind kind, FormCompletion completion) {
    bool busy = false;
    bool overlay = false;
    {
        std::lock_guard lock(mutex_);
        busy = form_.has_value();
        overlay = settings_.overlay;
        // Claims the single form slot before the screen is called, so a second request is refused
        // at once. The sheet identifier is unknown yet, and Answer may already take the form in
        // this state.
        if (!busy) form_ = Form{.kind = kind, .completion = completion, .sheet = std::nullopt};
    }
    if (busy) return Fail(completion, FormErrorCode::InvalidOperation, "A form is already showing.");
    journal_.Append(
        {{"event", "formShown"}, {"form", kind == FormKind::Consent ? "consent" : "privacyOptions"}});
    // Without the overlay the form stays open until code calls Answer.
    if (!overlay) return;
    // The screen is called without the lock: a press answers through the link, which takes it.
    const SimScreen::SheetId sheet =
        SimScreen::Get().Show(FormSheet(), [link = std::weak_ptr<Link>(link_)](const std::string& button) {
            // The callback holds the link weakly, so a sheet left on screen does not keep it
            // alive.
            const std::shared_ptr<Link> target = link.lock();
            if (!target) return;
            std::lock_guard lock(target->mutex);
            if (!target->sim) return;
            if (button == kConsentButton) target->sim->Answer(ConsentAnswer::Consent);
            if (button == kDoNotConsentButton) target->sim->Answer(ConsentAnswer::DoNotConsent);
        });
    {
        std::lock_guard lock(mutex_);
        // Normally the form is still open and gets its sheet identifier, so that Answer or the
        // destructor can remove the sheet. If Answer took the form during Show, it found no
        // identifier to remove, and the sheet is removed here instead.
        if (form_ && !form_->sheet) {
            form_->sheet = sheet;
            return;
        }
    }
    SimScreen::Get().Remove(sheet);  // answered meanwhile
}

bool ConsentSim::Answer(ConsentAnswer answer) {
    std::optional<Form> form;
    {
        std::lock_guard lock(mutex_);
        // Taking the form out under the lock lets one answer win: if a press and a direct call
        // meet, the second gets false and the completion runs once.
        form = std::exchange(form_, std::nullopt);
    }
    if (!form) return false;
    if (form->sheet) SimScreen::Get().Remove(*form->sheet);
    // The answer is stored by a task, so FormUp is false when this returns while GetConsentStatus
    // may still report the old status. Storing comes before the completion, which therefore sees
    // Obtained.
    thread_.Post(std::chrono::nanoseconds::zero(), [this, answer, completion = std::move(form->completion)] {
        Store(answer);
        if (completion) completion(std::nullopt);
    });
    return true;
}

bool ConsentSim::FormUp() const {
    std::lock_guard lock(mutex_);
    return form_.has_value();
}

// Call it without mutex_, since the completion may call back into the simulator. The journal gets
// the numeric code, for example 3 for Network, so renumbering FormErrorCode changes what it
// records.
void ConsentSim::Fail(const FormCompletion& completion, FormErrorCode code, std::string_view message) {
    journal_.Append({{"event", "error"}, {"code", static_cast<int>(code)}, {"message", message}});
    engine::Log::Warning(fmt::format("[Sim] UMP: {}", message));
    if (completion) completion(FormError(code, std::string(message)));
}

void ConsentSim::Store(ConsentAnswer answer) {
    {
        std::lock_guard lock(mutex_);
        // Memory is updated first, so the answer holds for this run even if the file cannot be
        // written.
        stored_ = answer;
        status_ = ConsentStatus::Obtained;
    }
    journal_.Append({{"event", "consentAnswer"}, {"answer", AnswerName(answer)}});
    const std::filesystem::path path = StatePath();
    // With no path for the state file, the answer lives in memory alone.
    if (path.empty()) return;
    const nlohmann::json state = {{kAnswerKey, AnswerName(answer)}};
    if (WriteStateFile(path, state.dump(2) + "\n")) return;
    engine::Log::Error(
        fmt::format("[Sim] UMP: {} cannot be written ({}); the answer is kept for this run only",
                    path.string(), std::strerror(errno)));
}

void ConsentSim::LoadState() {
    const std::filesystem::path path = StatePath();
    const std::optional<nlohmann::json> read = ReadStateFile(path);
    if (!read) return;
    const nlohmann::json& state = *read;
    const auto answer = state.is_object() ? state.find(kAnswerKey) : state.end();
    std::optional<ConsentAnswer> stored;
    // The names are compared exactly: "consent" is accepted, while "Consent", a number or a file
    // that is not an object ends in the warning below. The file itself is left as it is.
    if (state.is_object() && answer != state.end() && answer->is_string()) {
        if (*answer == AnswerName(ConsentAnswer::Consent)) stored = ConsentAnswer::Consent;
        if (*answer == AnswerName(ConsentAnswer::DoNotConsent)) stored = ConsentAnswer::DoNotConsent;
    }
    if (!stored) {
        engine::Log::Warning(fmt::format(
            "[Sim] UMP: {}: must be {{\"answer\": \"consent\" | \"doNotConsent\"}}; no answer is stored",
            path.string()));
        return;
    }
    std::lock_guard lock(mutex_);
    stored_ = stored;
    // With a stored answer CanRequestAds is true from the start. The form and privacy statuses are
    // not restored; they need an update.
    status_ = ConsentStatus::Obtained;
}

ConsentStatus ConsentSim::GetConsentStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

ConsentFormStatus ConsentSim::GetConsentFormStatus() const {
    std::lock_guard lock(mutex_);
    return formStatus_;
}

PrivacyOptionsRequirementStatus ConsentSim::GetPrivacyOptionsRequirementStatus() const {
    std::lock_guard lock(mutex_);
    return privacy_;
}

bool ConsentSim::CanRequestAds() const {
    std::lock_guard lock(mutex_);
    // Obtained covers a refusal too, so this tells that the question is settled, not that the user
    // consented.
    return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
}

void ConsentSim::Reset() {
    {
        std::lock_guard lock(mutex_);
        // The settings and an open form are left alone; answering that form afterwards stores an
        // answer and sets Obtained again.
        stored_.reset();
        status_ = ConsentStatus::Unknown;
        formStatus_ = ConsentFormStatus::Unknown;
        privacy_ = PrivacyOptionsRequirementStatus::Unknown;
        updated_ = false;
        formLoaded_ = false;
    }
    const std::filesystem::path path = StatePath();
    std::error_code error;
    // The error_code overload does not throw, and a file that does not exist is no error for it.
    // The result is not looked at.
    if (!path.empty()) std::filesystem::remove(path, error);
    journal_.Append({{"event", "reset"}});
}

void ConsentSim::Advance(std::chrono::nanoseconds step) {
    thread_.Advance(step);
}

ConsentSimSettings ConsentSim::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void ConsentSim::SetSettings(const ConsentSimSettings& settings) {
    std::lock_guard lock(mutex_);
    // Tasks already waiting see the new region and failure flags when they run, but keep the delay
    // they were posted with.
    settings_ = settings;
    // The mode of thread_ was chosen in the constructor, so the stored flag is set back to it and
    // settings() reports the mode in use.
    settings_.manual = thread_.manual();
}

}  // namespace platform::sim
