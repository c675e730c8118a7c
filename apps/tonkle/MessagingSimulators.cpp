/*
 * Installs the simulated messaging service for one run and feeds it messages from two sides: the
 * local control, and Push for scripts. Headless, a subscription to the engine's input phase moves
 * the simulator's clock once per frame. The destructor undoes this in reverse, callers first and
 * the installed service last.
 */
#include "MessagingSimulators.h"

#include <cstdio>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/firebase/sim/MessagingSim.h"
#if !defined(__EMSCRIPTEN__)
#include "platform/firebase/sim/MessagingControl.h"
#endif

namespace tonkle_app {

MessagingSimulators::MessagingSimulators(engine::Engine& engine, const MessagingSimulatorOptions& options) {
    platform::sim::MessagingSimSettings settings = platform::sim::MessagingSimSettings::Load();
    // Headless forces the manual clock on; a window keeps what the settings file says.
    settings.manual = settings.manual || options.headless;
    if (options.controlPort) settings.controlPort = *options.controlPort;
    messaging_ = platform::sim::MessagingSim::Install(settings);
#if defined(__EMSCRIPTEN__)
    engine::Log::Info(
        "[Sim] Messaging: a browser cannot listen for connections, so the simulator runs without its push "
        "control");
#else
    if (settings.controlPort >= 0) StartControl(settings.controlPort);
#endif
    if (options.headless)
        frames_ = engine.phase(engine::FramePhase::Input).Subscribe([this] { AdvanceClock(); });
}

MessagingSimulators::~MessagingSimulators() {
    // The callback uses this object, so it is cut off before the members it reaches go away.
    frames_.Disconnect();
#if !defined(__EMSCRIPTEN__)
    control_.reset();
#endif
    platform::firebase::messaging::Messaging::Install(nullptr);
}

void MessagingSimulators::Push(const std::string& topic, const std::string& title,
                               const std::string& body) const {
    platform::firebase::messaging::Message message;
    if (!topic.empty()) message.from = fmt::format("{}{}", platform::sim::MessagingSim::kTopicPrefix, topic);
    message.notification = platform::firebase::messaging::Notification{title, body};
    messaging_->Inject(std::move(message));
}

#if !defined(__EMSCRIPTEN__)
void MessagingSimulators::StartControl(int port) {
    control_ = std::make_unique<platform::sim::MessagingControl>(messaging_, port);
    // A second try makes sense for a fixed port alone, since port 0 already asked for a free one.
    if (!control_->ok() && port != 0) {
        engine::Log::Warning(fmt::format(
            "[Sim] Messaging: the push control {}; it listens on a free port instead", control_->problem()));
        control_ = std::make_unique<platform::sim::MessagingControl>(messaging_, 0);
    }
    if (!control_->ok()) {
        engine::Log::Error(fmt::format("[Sim] Messaging: the push control {}", control_->problem()));
        control_.reset();
        return;
    }
    // The address comes from the control, as the port may differ from the one asked for; the flush
    // lets a waiting program read it at once.
    std::printf("push control: %s\n", control_->Url().c_str());
    std::fflush(stdout);
}
#endif

// The simulator counts whole milliseconds.
void MessagingSimulators::AdvanceClock() {
    messaging_->Advance(frameSteps_.Next());
}

}  // namespace tonkle_app
