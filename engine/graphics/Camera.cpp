/*
 * Keeps enabled cameras in a live list, from which main() picks, and converts between pixels and
 * world units. Both conversions share WorldPerPixel and place the camera's position at the screen
 * centre, so they undo each other.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Application.h"
#include "engine/world/GameObject.h"
#include "engine/world/LiveSet.h"

namespace engine {

Camera* Camera::main() {
    const std::vector<Camera*>& cameras = LiveSet<Camera>::Live();
    for (Camera* camera : cameras)
        if (camera->isMain) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    LiveSet<Camera>::Add(this);
}
void Camera::OnDisable() {
    LiveSet<Camera>::Remove(this);
}

float Camera::WorldPerPixel() const {
    const int height = Screen::height();
    // Size 5 on a screen 1000 pixels high gives 0.01 units per pixel. The fallback of 1 keeps
    // WorldToScreenPoint from dividing by zero when the height is 0.
    return height > 0 ? 2 * orthographicSize / static_cast<float>(height) : 1;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = transform().position();
    const float unit = WorldPerPixel();
    return {(world.x - eye.x) / unit + static_cast<float>(Screen::width()) / 2,
            (world.y - eye.y) / unit + static_cast<float>(Screen::height()) / 2, world.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = transform().position();
    const float unit = WorldPerPixel();
    return {(screen.x - static_cast<float>(Screen::width()) / 2) * unit + eye.x,
            (screen.y - static_cast<float>(Screen::height()) / 2) * unit + eye.y, screen.z + eye.z};
}

}  // namespace engine
