#include "ui/ads/ModifyConsentButton.h"

#include <optional>

#include "core/Excutor.h"
#include "core/events/Listener.h"
#include "engine/world/GameObject.h"
#include "platform/ads/gma/ConsentInformation.h"
#include "ui/ButtonEffect.h"

namespace vyn::api::ads {

namespace {
namespace ump = platform::gma::ump;

bool PrivacyOptionsRequired() {
    return ump::ConsentInformation::GetInstance()->GetPrivacyOptionsRequirementStatus() ==
           ump::PrivacyOptionsRequirementStatus::Required;
}
}  // namespace

void ModifyConsentButton::Start() {
    if (auto* effect = GetComponent<ButtonEffect>())
        effect->AddListener(Listen<&ModifyConsentButton::OnClick>(this));
    gameObject().SetActive(PrivacyOptionsRequired());
}

void ModifyConsentButton::OnDestroy() {
    // The ButtonEffect's list holds this component by address.
    if (auto* effect = GetComponent<ButtonEffect>())
        effect->RemoveListener(Listen<&ModifyConsentButton::OnClick>(this));
}

void ModifyConsentButton::OnClick() {
    engine::Ref<ModifyConsentButton> self(this);
    // The library answers on its own thread: the answer only crosses to the main thread here.
    ump::ConsentInformation::GetInstance()->ShowPrivacyOptionsForm(
        [self](std::optional<ump::FormError> error) {
            (void)error;  // dismissed with or without an error, the status decides
            Excutor::Schedule(
                [self] {
                    if (self) self->OnFormDismissed();
                },
                0, false);
        });
}

void ModifyConsentButton::OnFormDismissed() {
    if (auto* effect = GetComponent<ButtonEffect>()) effect->SetInteractable(PrivacyOptionsRequired());
}

}  // namespace vyn::api::ads
