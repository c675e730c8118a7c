/*
 * Gives out the installed advertising ID client, or a default whose requests fail, so callers must
 * be ready for the error.
 */
#include "platform/adid/AdvertisingId.h"

#include "platform/common/Installed.h"

namespace platform::adid {
namespace {

// A device without Google Play services.
class NoPlayServices final : public AdvertisingIdClient {
public:
    // Throws instead of answering an empty id, which already stands for an identifier that was
    // reset or limited.
    AdvertisingIdInfo GetAdvertisingIdInfo() override {
        throw AdvertisingIdError("Google Play services are not available on this device");
    }
};

using Slot = Installed<AdvertisingIdClient, NoPlayServices>;

}  // namespace

std::shared_ptr<AdvertisingIdClient> AdvertisingIdClient::Get() {
    return Slot::Get();
}

void AdvertisingIdClient::Install(std::shared_ptr<AdvertisingIdClient> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::adid
