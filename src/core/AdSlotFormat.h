#pragma once
// The advertisement formats a slot serves, as the ad manager, the slots and the ad events name
// them. Plain values: any thread.
#include <array>
#include <cstdint>
#include <string>

#include "core/EnumUtils.h"

namespace vyn::api::ads {

enum class AdSlotFormat : std::int32_t {
    None = 0,
    AOA = 1,  // app-open
    Banner = 2,
    Inter = 3,        // interstitial
    Reward = 4,       // rewarded video
    RewardInter = 5,  // rewarded interstitial
    MRec = 6,         // medium rectangle
    Native = 7,
};

// The member name ("None", "AOA", "Banner", ...), as the slots' log tags print it; the number for
// a value outside the enumeration.
std::string ToString(AdSlotFormat format);

}  // namespace vyn::api::ads

template <>
struct vyn::EnumValues<vyn::api::ads::AdSlotFormat> {
    using Format = vyn::api::ads::AdSlotFormat;
    static constexpr std::array values{Format::None,   Format::AOA,         Format::Banner, Format::Inter,
                                       Format::Reward, Format::RewardInter, Format::MRec,   Format::Native};
};
