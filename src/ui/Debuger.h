#pragma once
// The base of debug-only components: at start it runs OnStart while the cheat switch is on, and
// otherwise removes its own object. Main thread only.
#include "engine/world/Component.h"

namespace vyn {

class Debuger : public engine::Component {
protected:
    void Start() override;
    // Runs at start, only while VynConfig::CheatEnable.
    virtual void OnStart() {}
};

}  // namespace vyn
