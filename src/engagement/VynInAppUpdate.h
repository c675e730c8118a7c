#pragma once
// The in-app update service: offers a newer published version of the game inside the app. The
// start-up code creates it early. No store is wired in: its check at creation finds no update
// information and ends, so nothing is ever offered. Main thread only.
#include "core/SingletonBehaviour.h"

namespace vyn {

class VynInAppUpdate : public SingletonBehaviourDontDestroy<VynInAppUpdate> {
protected:
    void OnAwake() override {}
};

}  // namespace vyn
