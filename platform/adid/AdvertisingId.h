#pragma once
// The device's advertising identifier, shaped like Google Play services' AdvertisingIdClient:
// a synchronous request for the identifier information, which fails (throws AdvertisingIdError)
// when the service is missing or cannot answer. The identifier is a 36-character text in the
// 8-4-4-4-12 group form of lower-case hexadecimal digits, or empty when the user has reset or
// limited it.
// Any thread but the main one on a device; here any thread.
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::adid {

struct AdvertisingIdInfo {
    std::string id;
    bool limitAdTrackingEnabled = false;
};

class AdvertisingIdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AdvertisingIdClient {
public:
    virtual ~AdvertisingIdClient() = default;

    // Throws AdvertisingIdError when the identifier cannot be read.
    virtual AdvertisingIdInfo GetAdvertisingIdInfo() = 0;

    // The installed implementation; without one, a device without Google Play services, whose
    // request fails. Never null.
    static std::shared_ptr<AdvertisingIdClient> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<AdvertisingIdClient> implementation);
};

}  // namespace platform::adid
