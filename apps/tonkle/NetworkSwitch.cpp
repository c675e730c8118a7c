/*
 * Flips the simulated network on a key press and shows the result in the host's status text. The
 * state is not stored here: it is read from the installed reachability service each time, so a
 * change made by a script counts at the next press.
 */
#include "NetworkSwitch.h"

#include <memory>

#include "engine/input/Input.h"
#include "engine/world/GameObject.h"
#include "platform/reachability/sim/ReachabilitySim.h"

namespace tonkle_app {

namespace {
std::shared_ptr<platform::sim::ReachabilitySim> Simulator() {
    // The cast gives null when the installed service is not the simulator, which SetNetwork
    // reports as false.
    return std::dynamic_pointer_cast<platform::sim::ReachabilitySim>(platform::Reachability::Get());
}
}  // namespace

bool SetNetwork(bool online) {
    const auto simulator = Simulator();
    if (!simulator) return false;
    simulator->SetOnline(online);
    return true;
}

bool NetworkOnline() {
    return platform::Reachability::Get()->InternetReachability() !=
           platform::NetworkReachability::NotReachable;
}

std::string NetworkSwitch::StatusText(bool online) {
    return online ? "network on (F2)" : "network off (F2)";
}

NetworkSwitch* NetworkSwitch::Add(engine::Host& host) {
    engine::GameObject* object = engine::GameObject::Create("NetworkSwitch");
    engine::DontDestroyOnLoad(object);
    auto* component = object->AddComponent<NetworkSwitch>();
    component->host = &host;
    host.SetStatusText(StatusText(NetworkOnline()));
    return component;
}

void NetworkSwitch::Update() {
    if (!engine::Input::GetKeyDown(kKey)) return;
    const bool online = !NetworkOnline();
    // The network is switched even when no host is set; just the text is skipped.
    if (!SetNetwork(online) || !host) return;
    host->SetStatusText(StatusText(online));
}

}  // namespace tonkle_app
