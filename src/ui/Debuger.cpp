#include "ui/Debuger.h"

#include "core/VynConfig.h"
#include "engine/world/GameObject.h"

namespace vyn {

void Debuger::Start() {
    if (VynConfig::CheatEnable()) {
        OnStart();
        return;
    }
    // Gone from the screen now; the engine frees the object at the end of the frame.
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
}

}  // namespace vyn
