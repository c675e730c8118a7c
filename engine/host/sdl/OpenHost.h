#pragma once
// The host of a desktop machine, picked in one call: the SDL window when one is wanted and a
// display is there, else the headless host with an off-screen surface for screenshots.
// Main thread only.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/host/Host.h"

namespace engine {

// Whether a display is there to open a window on (an X11 or Wayland session).
bool HasDisplay();

// A window when `window` is asked and it opens (a failure is said on stderr); otherwise headless.
std::unique_ptr<Host> OpenHost(const HostConfig& config, bool window);

// The sound card, for a headless host that plays live; none when no device opens.
std::unique_ptr<AudioDevice> OpenSoundCardDevice();

}  // namespace engine
