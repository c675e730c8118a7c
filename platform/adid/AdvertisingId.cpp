#include "platform/adid/AdvertisingId.h"

#include <atomic>

namespace platform::adid {
namespace {

// A device without Google Play services.
class NoPlayServices final : public AdvertisingIdClient {
public:
    AdvertisingIdInfo GetAdvertisingIdInfo() override {
        throw AdvertisingIdError("Google Play services are not available on this device");
    }
};

std::shared_ptr<AdvertisingIdClient> Default() {
    static const std::shared_ptr<AdvertisingIdClient> fallback = std::make_shared<NoPlayServices>();
    return fallback;
}

// Process-wide, as the device's SDK is.
std::atomic<std::shared_ptr<AdvertisingIdClient>>& Installed() {
    static std::atomic<std::shared_ptr<AdvertisingIdClient>> installed{Default()};
    return installed;
}

}  // namespace

std::shared_ptr<AdvertisingIdClient> AdvertisingIdClient::Get() {
    return Installed().load();
}

void AdvertisingIdClient::Install(std::shared_ptr<AdvertisingIdClient> implementation) {
    Installed().store(implementation ? std::move(implementation) : Default());
}

}  // namespace platform::adid
