/*
 * Checks how an orthographic camera turns world points into screen pixels and back, and which
 * camera counts as the main one. MakeCamera puts each camera on a game object of its own; the
 * conversions depend on that object's position, on orthographicSize and on the global Screen. A
 * test that needs another screen shape therefore configures it before it converts anything. The
 * main-camera test walks one pair of cameras through a chain of states, so its steps depend on
 * their order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "World.h"
#include "engine/core/Application.h"
#include "engine/graphics/Camera.h"
#include "engine/world/GameObject.h"

using engine::Camera;
using engine::Vector3;
using testing_support::World;

namespace {

using CameraView = World;

// Half the visible height is orthographicSize, so the default of 5 shows 10 units from bottom to
// top. The camera lives on its game object; a test that wants it gone destroys that object.
Camera* MakeCamera(const char* name, Vector3 eye, float orthographicSize = 5) {
    auto* camera = engine::GameObject::Create(name)->AddComponent<Camera>();
    camera->transform().SetPosition(eye);
    camera->orthographicSize = orthographicSize;
    return camera;
}

// The tolerance is absolute and serves both directions: a thousandth of a pixel for screen points,
// a thousandth of a unit for world points.
void ExpectNear(Vector3 got, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(got.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, expected.z, 1e-3f) << what;
}

std::string Text(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The test screen is 1080 x 1920; half a visible height of 5 units gives 192 pixels a unit.
TEST_F(CameraView, ShowsItsPositionAtTheScreenCentreAndItsHeightEdgeToEdge) {
    // The eye is off the origin on all three axes, so a conversion that forgot to subtract it
    // would show. Screen z is the distance in front of the eye: world z 0 seen from -10 gives 10,
    // and -4 gives 6.
    const Camera* camera = MakeCamera("Main Camera", {2, -1, -10});
    EXPECT_FLOAT_EQ(camera->WorldPerPixel(), 1.0f / 192);
    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    const Case cases[] = {
        {{2, -1, 0}, {540, 960, 10}},       // the centre
        {{2, 4, 0}, {540, 1920, 10}},       // the top edge, orthographicSize above
        {{2, -6, 0}, {540, 0, 10}},         // the bottom edge
        {{3, -1, -4}, {732, 960, 6}},       // one unit right is 192 pixels
        {{-0.8125f, -1, 0}, {0, 960, 10}},  // the left edge: 540 pixels of the narrower width
        {{4.8125f, 4, 0}, {1080, 1920, 10}},
        {{12, -1, 0}, {540 + 1920, 960, 10}},  // off the screen still maps
    };
    for (const Case& c : cases) {
        ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, "to screen from " + Text(c.world));
        ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, "to world from " + Text(c.screen));
    }
}

// The last point lies behind the camera (z -20 with the eye at -10) and must still come back.
TEST_F(CameraView, AWorldPointComesBackWhereItWas) {
    for (const float size : {0.5f, 5.0f, 960.0f}) {
        const Camera* camera = MakeCamera("Camera", {-3.5f, 7.25f, -10}, size);
        for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{-3.5f, 7.25f, 1}, Vector3{100, -250, 3},
                                    Vector3{-0.01f, 0.02f, -20}}) {
            const Vector3 screen = camera->WorldToScreenPoint(world);
            const Vector3 back = camera->ScreenToWorldPoint(screen);
            // A pixel covers more units as the size grows, so the allowed error grows with it:
            // about 0.0015 at size 0.5 and 0.96 at size 960. Depth does not depend on the size and
            // gets the tight comparison.
            EXPECT_NEAR(back.x, world.x, 1e-3f * (1 + size)) << size << " " << Text(world);
            EXPECT_NEAR(back.y, world.y, 1e-3f * (1 + size)) << size << " " << Text(world);
            EXPECT_FLOAT_EQ(back.z, world.z) << size << " " << Text(world);
        }
        engine::DestroyImmediate(&camera->gameObject());
    }
}

TEST_F(CameraView, AWideScreenShowsMoreWidthForTheSameHeight) {
    engine::Screen::Configure({1920, 1080, 160, {0, 0, 1920, 1080}});
    const Camera* camera = MakeCamera("Camera", {10, 0, -10});
    // Square pixels: 1080 pixels show 10 units, so 1920 show 10 * 16 / 9.
    ExpectNear(camera->ScreenToWorldPoint({1920, 1080, 0}), {10 + 5 * 16.0f / 9, 5, -10}, "top right");
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 0}), {10 - 5 * 16.0f / 9, -5, -10}, "bottom left");
    // The difference of two screen points drops the camera's offset and leaves the scale: 1080
    // pixels / 10 units = 108 on both axes.
    const Vector3 a = camera->WorldToScreenPoint({10, 0, 0});
    const Vector3 b = camera->WorldToScreenPoint({11, 1, 0});
    EXPECT_NEAR(b.x - a.x, 108, 1e-3f);
    EXPECT_NEAR(b.y - a.y, 108, 1e-3f);
}

// With a height of 0 the usual 2 * size / height has no usable value, so the scale falls back to
// 1. Half of an empty screen is 0, which leaves (4, 6) - (1, 2) = (3, 4).
TEST_F(CameraView, AScreenWithoutHeightMapsOnePixelToOneUnit) {
    engine::Screen::Configure({0, 0, 160, {}});
    const Camera* camera = MakeCamera("Camera", {1, 2, 0});
    EXPECT_FLOAT_EQ(camera->WorldPerPixel(), 1);
    ExpectNear(camera->WorldToScreenPoint({4, 6, 0}), {3, 4, 0}, "no screen");
}

TEST_F(CameraView, TheMainCameraIsTheMarkedOneElseTheFirstLiveOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("First", {});
    Camera* second = MakeCamera("Second", {});
    EXPECT_EQ(Camera::main(), first);
    // The mark has to beat creation order here, since the first camera is still live.
    second->isMain = true;
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first) << "a disabled camera is not live";
    second->SetEnabled(true);
    // The second camera stays marked while it is disabled, so it is the main one again once
    // enabled. Hiding the first now sets up the next step, where destroying the second leaves no
    // live camera.
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    engine::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr) << "the inactive one is not live either";
    first->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(), first);
}

}  // namespace
