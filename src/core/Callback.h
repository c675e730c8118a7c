#pragma once
// A scene component that fires its configured actions after a delay, once or repeatedly
// (game time). Main thread only.
#include <functional>
#include <vector>

#include "engine/world/Component.h"

namespace vyn {

class Callback : public engine::Component {
public:
    float delayFirst = 0;
    bool loop = true;
    float loopDuration = 5;
    std::vector<std::function<void()>> callback;

protected:
    void Start() override;

private:
    void Fire();
};

}  // namespace vyn
