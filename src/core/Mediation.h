#pragma once
// The ad mediation networks, as the ad manager, the adapters and the ad events name them, and the
// mark every network adapter carries. Plain values: any thread.
#include <array>
#include <cstdint>
#include <string>

#include "core/EnumUtils.h"

// There is no zero value. `ironSource` has a settings asset but no adapter: nothing selects it.
enum class Mediation : std::int32_t { admob = 1, ironSource = 2, appLovin = 3 };

// The member name ("admob", "ironSource", "appLovin"), as log lines print it; the number for a
// value outside the enumeration.
std::string ToString(Mediation mediation);

template <>
struct vyn::EnumValues<Mediation> {
    static constexpr std::array values{Mediation::admob, Mediation::ironSource, Mediation::appLovin};
};

namespace vyn::api::ads {

// Implemented by every network adapter; it has no operations of its own.
class IMediation {
public:
    virtual ~IMediation() = default;

protected:
    IMediation() = default;
    IMediation(const IMediation&) = default;
    IMediation& operator=(const IMediation&) = default;
};

}  // namespace vyn::api::ads
