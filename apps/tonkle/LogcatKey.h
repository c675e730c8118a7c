#pragma once
// The desktop's stand-in for the four-finger touch that brings back the in-game log console's
// trigger button: F12 in the desktop window (and `key f12` in a headless script). It does what the
// touch does and nothing more: on a device without full logging or cheats there is no console to
// show. Main thread only.
#include "engine/input/Input.h"
#include "engine/world/Component.h"

namespace tonkle_app {

class LogcatKey : public engine::Component {
public:
    static constexpr engine::KeyCode kKey = engine::KeyCode::F12;

    // Adds the key on an object that survives scene loads.
    static LogcatKey* Add();

protected:
    void Update() override;
};

}  // namespace tonkle_app
