#pragma once
// The blocking full-screen mask: a dark overlay that takes every touch, a spinning icon and an
// optional caption. The advertising layer raises it while an advertisement opens and the
// connectivity watch while the device is offline. The mask is shared: the last Show sets the
// caption, and any Hide hides it for all. One instance survives scene loads; it comes from the
// template at "LoadingMask/LoadingMask" (DefaultTemplate builds one). Main thread only.
#include <string>

#include "engine/ui/Text.h"
#include "engine/world/Component.h"
#include "engine/world/GameObject.h"
#include "engine/world/Template.h"
#include "engine/world/Transform.h"

namespace vyn {

class LoadingMask : public engine::Component {
public:
    // Degrees the icon turns in every frame the mask shows (a per-frame step: the speed follows
    // the frame rate).
    static constexpr float kIconStepDegrees = -8;

    engine::Ref<engine::GameObject> mainUI;
    engine::Ref<engine::Transform> loadingIcon;
    engine::Ref<engine::Text> contentText;  // optional

    // The one mask, made from its template when there is none; absent (and an error line in the
    // engine's log) when the template is missing.
    static LoadingMask* Instance();
    // A dark overlay over the whole screen with a spinner drawn in code and a caption below it,
    // sorted above every screen and the transition cover.
    static engine::TemplateRef DefaultTemplate();

    void Show();
    void Show(const std::string& content);
    void Hide();
    void SetContent(const std::string& msg);
    bool IsShowing() const { return mainUI && mainUI->activeInHierarchy(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace vyn
