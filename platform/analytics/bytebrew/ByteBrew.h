#pragma once
// The ByteBrew SDK, shaped like the vendor's SDK: initialised once (which takes time), then custom
// events, custom user attributes, ad events and progression events. The app asks whether the SDK
// has initialised by polling. Calls return at once; the SDK checks, keeps and sends on its own
// threads. Calls made before the SDK has initialised are dropped, as the vendor documents.
// Any thread.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::bytebrew {

// A custom event's parameters, in the order given.
using EventParameters = std::vector<std::pair<std::string, std::string>>;

enum class ByteBrewProgressionTypes { Started = 0, Completed = 1, Failed = 2 };

class ByteBrew {
public:
    virtual ~ByteBrew() = default;

    virtual void InitializeByteBrew() = 0;
    // Whether the SDK has initialised, and whether its native library has finished initialising.
    virtual bool IsByteBrewInitialized() const = 0;
    virtual bool IsInitilized() const = 0;

    virtual void NewCustomEvent(std::string_view eventName) = 0;
    virtual void NewCustomEvent(std::string_view eventName, EventParameters parameters) = 0;
    virtual void NewCustomEvent(std::string_view eventName, float value) = 0;
    virtual void NewCustomEvent(std::string_view eventName, std::string_view value) = 0;
    virtual void SetCustomUserDataAttribute(std::string_view key, std::string_view value) = 0;
    // `adType`: the ad's format as the app names it ("Inter", "Reward", "Banner", ...).
    virtual void TrackAdEvent(std::string_view adType, std::string_view adProvider,
                              std::string_view adUnitName, double revenue) = 0;
    // An empty `value` sends the progression without a value.
    virtual void NewProgressionEvent(ByteBrewProgressionTypes status, std::string_view environment,
                                     std::string_view stage, std::string_view value) = 0;

    // The installed implementation; without one, an SDK that never initialises. Never null.
    static std::shared_ptr<ByteBrew> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<ByteBrew> implementation);
};

}  // namespace platform::bytebrew
