#pragma once
// A start scene's gate between the launch and the home scene: it starts the scheduler and remote
// configuration, registers the remote log and test-ad switches of the AdMob settings (their
// answers set the settings and the ad manager's log switch), stores its own consent flag and
// moves on to the scene with build index 1 about 0.3 s after its creation, loaded at once.
// The consent that governs advertising comes from the AdMob adapter's consent flow and lives in
// the player data; nothing reads this gate's flag. The shipped scenes do not hold the gate: the
// first scene holds the first loading screen. Main thread only.
#include <functional>

#include "engine/world/Component.h"
#include "engine/world/Transform.h"

namespace vyn {

class GDPR : public engine::Component {
public:
    static constexpr const char* kConsentKey = "GDPR";

    engine::Ref<engine::Transform> popUp;         // the consent popup, hidden by the gate
    engine::Ref<engine::GameObject> nextPreload;  // activated just before the next scene loads

    // The plain preference "GDPR": 1 consent given, 0 refused; true while it is missing.
    static bool Consent();
    static void SetConsent(bool value);
    // Stores 1 under "GDPR" first, so it always answers true.
    static bool HasConsent();

protected:
    void Awake() override;

private:
    void After(float seconds, std::function<void()> action);
    void HidePopup();
    void NextPreload();
    void LoadNextScene();
};

}  // namespace vyn
