#pragma once
// The orthographic camera that looks at the scene's objects along -z, and the mapping between
// screen pixels (origin bottom-left) and world units. `orthographicSize` is half the visible
// height in world units. Main thread only.
#include "engine/core/Math.h"
#include "engine/world/Component.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;
    // Marks the main camera; without a marked one the first live camera is the main one.
    bool isMain = false;
    Color backgroundColor = Color::black();

    static Camera* main();

    // x and y in screen pixels; z is the depth in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // World units per screen pixel.
    float WorldPerPixel() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
