#pragma once
// The ad test screen by hand: F9 in the desktop window (and `key f9` in a headless script) opens
// it over whatever scene is showing, and closes it again. Main thread only.
#include "engine/input/Input.h"
#include "engine/world/Component.h"

namespace tonkle_app {

class TestAdsKey : public engine::Component {
public:
    static constexpr engine::KeyCode kKey = engine::KeyCode::F9;

    // Adds the key on an object that survives scene loads.
    static TestAdsKey* Add();

protected:
    void Update() override;
};

}  // namespace tonkle_app
