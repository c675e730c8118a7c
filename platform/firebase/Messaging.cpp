/*
 * Hands out the process-wide Messaging from one slot that Install replaces. Until then the slot
 * holds a fallback that keeps no listener and fails both topic operations.
 */
#include "platform/firebase/Messaging.h"

#include "platform/common/Installed.h"

namespace platform::firebase::messaging {
namespace {

// A device without messaging: nothing arrives and topics cannot be joined.
class NoMessaging final : public Messaging {
public:
    void SetListener(std::shared_ptr<Listener>) override {}
    void Subscribe(const std::string&, std::function<void(const TopicResult&)> completion) override {
        // Runs inside the call, before Subscribe returns, so a lock the caller holds is still held
        // here; an empty function is skipped because calling one throws.
        if (completion) completion({false, "messaging is not available on this device"});
    }
    void Unsubscribe(const std::string&, std::function<void(const TopicResult&)> completion) override {
        if (completion) completion({false, "messaging is not available on this device"});
    }
};

using Slot = Installed<Messaging, NoMessaging>;

}  // namespace

std::shared_ptr<Messaging> Messaging::Get() {
    return Slot::Get();
}

void Messaging::Install(std::shared_ptr<Messaging> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::firebase::messaging
