#pragma once
// A clickable object of the scene (not of the interface): pressed and released on its box
// collider, seen through the main camera, it raises onClick while interactable.
// Main thread only.
#include <optional>
#include <string>

#include "engine/core/Signal.h"
#include "engine/object/Component.h"
#include "engine/ui/Text.h"

namespace vyn {

class Button3D : public engine::Component {
public:
    bool canClickThroughUI = false;  // kept for the scenes' settings; clicks never look at the interface
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::GameObject> disableMask;
    bool interactable = true;
    engine::Signal<> onClick;

    void SetContentText(const std::string& s);
    // The mask shows exactly while the object cannot be clicked.
    void SetState(bool interact);

protected:
    void Update() override;
    void OnDisable() override { pressedFinger_.reset(); }

private:
    bool IsUnder(engine::Vector2 screenPoint) const;

    std::optional<int> pressedFinger_;
};

}  // namespace vyn
