#pragma once
// The implementation of one platform interface that the program or a test installed, else the
// interface's fallback (a device without that service). Process-wide, as the device's SDKs are.
// Any thread: the slot is a shared pointer behind a mutex, and a caller keeps what it got alive.
#include <memory>
#include <mutex>
#include <utility>

namespace platform {

template <class Interface, class Fallback>
class Installed {
public:
    static std::shared_ptr<Interface> Get() {
        Slot& slot = TheSlot();
        std::lock_guard lock(slot.mutex);
        return slot.current;
    }
    // nullptr puts the fallback back. The implementation it replaces is released outside the lock,
    // so that its destructor may call Get.
    static void Install(std::shared_ptr<Interface> implementation) {
        std::shared_ptr<Interface> replaced = implementation ? std::move(implementation) : Default();
        Slot& slot = TheSlot();
        std::lock_guard lock(slot.mutex);
        slot.current.swap(replaced);
    }

private:
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<Interface> current = Default();
    };

    static std::shared_ptr<Interface> Default() {
        static const std::shared_ptr<Interface> fallback = std::make_shared<Fallback>();
        return fallback;
    }
    static Slot& TheSlot() {
        static Slot slot;
        return slot;
    }
};

}  // namespace platform
