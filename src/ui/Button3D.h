#pragma once
// A clickable object of the scene (not of the interface): pressed and released on its box
// collider, seen through the main camera, it raises onClick while interactable.
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/ui/Text.h"
#include "engine/world/Component.h"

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
    void OnDisable() override {
        pressedFinger_.reset();
        heldFingers_.clear();
    }

private:
    bool IsUnder(engine::Vector2 screenPoint) const;
    bool WasHeld(int fingerId) const;

    std::optional<int> pressedFinger_;
    // Fingers down at the end of the last frame: an end alone from one of these is a release
    // after a press elsewhere, not a press and release within one frame.
    std::vector<int> heldFingers_;
};

}  // namespace vyn
