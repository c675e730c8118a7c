/*
 * Keeps the framework's switches in one static struct that State creates on first use and
 * registers with the engine's run reset. IsEditor asks the engine instead, and IsIOS is fixed to
 * false.
 */
#include "core/VynConfig.h"

#include <atomic>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace vyn {
namespace {
struct Switches {
    bool isAndroid = true;
    bool cheatEnable = false;
    std::atomic<bool> logEnable{false};  // read by log calls on any thread
};

Switches& State() {
    static Switches switches;
    static const bool reset = [] {
        // Registered once, on first access. These values repeat the initialisers in Switches, so a
        // changed default must be changed in both places.
        engine::Engine::AddRunReset([] {
            switches.isAndroid = true;
            switches.cheatEnable = false;
            switches.logEnable = false;
        });
        return true;
    }();
    (void)reset;
    return switches;
}
}  // namespace

bool VynConfig::IsEditor() {
    return engine::Application::isEditor();
}
bool VynConfig::IsAndroid() {
    return State().isAndroid;
}
void VynConfig::SetIsAndroid(bool value) {
    State().isAndroid = value;
}
bool VynConfig::IsIOS() {
    return false;
}
bool VynConfig::CheatEnable() {
    return State().cheatEnable;
}
void VynConfig::SetCheatEnable(bool value) {
    State().cheatEnable = value;
}
bool VynConfig::LogEnable() {
    // Relaxed order is enough because the flag publishes no other data.
    return State().logEnable.load(std::memory_order_relaxed);
}
void VynConfig::SetLogEnable(bool value) {
    State().logEnable = value;
}

}  // namespace vyn
