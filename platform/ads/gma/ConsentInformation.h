#pragma once
// Google's User Messaging Platform (the consent library of the Mobile Ads SDK), shaped like the
// vendor's C++ SDK (firebase::gma::ump): an update of the consent information with the request's
// parameters (and a debug geography for testing), the consent form loaded and shown when
// required, whether ads may be requested, and the privacy options form. Completions run once, on
// an SDK thread. Any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gma::ump {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class ConsentFormStatus { Unknown = 0, Available = 1, Unavailable = 2 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
// Where the device pretends to be, for testing (only for test devices on a real device).
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography debug_geography = DebugGeography::Disabled;
    std::vector<std::string> debug_device_ids;
};

struct ConsentRequestParameters {
    bool tag_for_under_age_of_consent = false;
    ConsentDebugSettings debug_settings;
};

enum class FormErrorCode { Internal = 1, InvalidOperation = 2, Network = 3, Timeout = 4, Unavailable = 5 };

class FormError {
public:
    FormError(FormErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}
    FormErrorCode code() const { return code_; }
    const std::string& message() const { return message_; }

private:
    FormErrorCode code_;
    std::string message_;
};

// A completion's answer: no error, or the error.
using FormCompletion = std::function<void(std::optional<FormError> error)>;

class ConsentInformation {
public:
    virtual ~ConsentInformation() = default;

    // Asks the consent service what this user must be asked (also when nothing is required).
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          FormCompletion completion) = 0;
    // Loads the consent form; then ShowConsentForm shows it.
    virtual void LoadConsentForm(FormCompletion completion) = 0;
    // Shows the loaded form; the completion runs when the user has answered.
    virtual void ShowConsentForm(FormCompletion completion) = 0;
    // Loads and shows the form when the status is Required; answers at once otherwise.
    virtual void LoadAndShowConsentFormIfRequired(FormCompletion completion) = 0;
    // Shows the form in which the user can change an earlier answer.
    virtual void ShowPrivacyOptionsForm(FormCompletion completion) = 0;

    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual ConsentFormStatus GetConsentFormStatus() const = 0;
    virtual PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const = 0;
    // Whether ads may be requested with the consent given so far.
    virtual bool CanRequestAds() const = 0;
    // Forgets the stored consent (for testing).
    virtual void Reset() = 0;

    // The installed implementation; without one, a device without the library: every update and
    // form fails at once with FormErrorCode::Unavailable and ads may not be requested. Never null.
    static std::shared_ptr<ConsentInformation> GetInstance();
    // Every later GetInstance answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<ConsentInformation> implementation);
};

}  // namespace platform::gma::ump
