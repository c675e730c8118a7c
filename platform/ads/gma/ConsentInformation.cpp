/*
 * Holds the consent implementation in use and supplies the default for a device without the
 * library. GetInstance and Install both go through Slot, which pairs the interface with
 * NoConsentLibrary. That default answers each request with an error, reports no usable status and
 * refuses ads, so callers need no separate path for a missing library.
 */
#include "platform/ads/gma/ConsentInformation.h"

#include "platform/common/Installed.h"

namespace platform::gma::ump {
namespace {

class NoConsentLibrary final : public ConsentInformation {
public:
    void RequestConsentInfoUpdate(const ConsentRequestParameters&, FormCompletion completion) override {
        Fail(completion);
    }
    void LoadConsentForm(FormCompletion completion) override { Fail(completion); }
    void ShowConsentForm(FormCompletion completion) override { Fail(completion); }
    void LoadAndShowConsentFormIfRequired(FormCompletion completion) override { Fail(completion); }
    void ShowPrivacyOptionsForm(FormCompletion completion) override { Fail(completion); }
    ConsentStatus GetConsentStatus() const override { return ConsentStatus::Unknown; }
    ConsentFormStatus GetConsentFormStatus() const override { return ConsentFormStatus::Unavailable; }
    PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const override {
        return PrivacyOptionsRequirementStatus::Unknown;
    }
    bool CanRequestAds() const override { return false; }
    void Reset() override {}

private:
    // Runs the completion inside the request itself, on the caller's thread, so a caller must not
    // hold a lock that its completion takes. An empty completion is skipped, because calling an
    // empty std::function throws.
    static void Fail(const FormCompletion& completion) {
        if (completion)
            completion(FormError(FormErrorCode::Unavailable, "The consent library is not available."));
    }
};

using Slot = Installed<ConsentInformation, NoConsentLibrary>;

}  // namespace

std::shared_ptr<ConsentInformation> ConsentInformation::GetInstance() {
    return Slot::Get();
}

void ConsentInformation::Install(std::shared_ptr<ConsentInformation> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::gma::ump
