#pragma once
// The implementation of one platform interface that the program or a test installed, else the
// interface's fallback (a device without that service). Process-wide, as the device's SDKs are.
// Any thread: the slot is an atomic shared pointer, and a caller keeps what it got alive.
#include <atomic>
#include <memory>
#include <utility>

namespace platform {

template <class Interface, class Fallback>
class Installed {
public:
    static std::shared_ptr<Interface> Get() { return Slot().load(); }
    // nullptr puts the fallback back.
    static void Install(std::shared_ptr<Interface> implementation) {
        Slot().store(implementation ? std::move(implementation) : Default());
    }

private:
    static std::shared_ptr<Interface> Default() {
        static const std::shared_ptr<Interface> fallback = std::make_shared<Fallback>();
        return fallback;
    }
    static std::atomic<std::shared_ptr<Interface>>& Slot() {
        static std::atomic<std::shared_ptr<Interface>> slot{Default()};
        return slot;
    }
};

}  // namespace platform
