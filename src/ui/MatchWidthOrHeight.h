#pragma once
// Picks whether the canvas follows the screen's width or its height from the safe area's aspect:
// tall phones (narrower than 10:16) follow the width, tablets and wide screens the height.
// Main thread only.
#include "engine/world/Component.h"

namespace vyn {

class MatchWidthOrHeight : public engine::Component {
public:
    // Width divided by height.
    static constexpr float Size_9x20 = 0.4390244f;
    static constexpr float Size_9x16 = 0.5625f;
    static constexpr float Size_10x16 = 0.625f;
    static constexpr float Size_3x4 = 0.75f;

protected:
    void Awake() override;
};

}  // namespace vyn
