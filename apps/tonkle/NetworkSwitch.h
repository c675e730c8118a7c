#pragma once
// The simulated device's network by hand: F2 in the desktop window switches it off and on, and the
// host shows the state beside the window's title. Scripts switch it through SetNetwork. Both act
// on the reachability simulator installed for the run; without one they do nothing.
// Main thread only.
#include <string>

#include "engine/host/Host.h"
#include "engine/world/Component.h"

namespace tonkle_app {

class NetworkSwitch : public engine::Component {
public:
    static constexpr engine::KeyCode kKey = engine::KeyCode::F2;

    // Adds the switch on an object that survives scene loads and shows the current state.
    static NetworkSwitch* Add(engine::Host& host);

    engine::Host* host = nullptr;

    // What the host shows for a state: "network on (F2)" or "network off (F2)".
    static std::string StatusText(bool online);

protected:
    void Update() override;
};

// Switches the installed reachability simulator; false when none is installed.
bool SetNetwork(bool online);
// The installed reachability simulator's state (online: any reachability).
bool NetworkOnline();

}  // namespace tonkle_app
