#pragma once
// The formats an ad slot serves, shared by the ad manager, the adapters, their slots and the
// analytics of advertisements. Any thread.
#include <string_view>

namespace vyn::api::ads {

enum class AdSlotFormat {
    None = 0,
    AOA = 1,
    Banner = 2,
    Inter = 3,
    Reward = 4,
    RewardInter = 5,
    MRec = 6,
    Native = 7
};

// The member's name: "AOA", "Banner", "Inter", ...
constexpr std::string_view ToString(AdSlotFormat format) {
    switch (format) {
        case AdSlotFormat::None:
            return "None";
        case AdSlotFormat::AOA:
            return "AOA";
        case AdSlotFormat::Banner:
            return "Banner";
        case AdSlotFormat::Inter:
            return "Inter";
        case AdSlotFormat::Reward:
            return "Reward";
        case AdSlotFormat::RewardInter:
            return "RewardInter";
        case AdSlotFormat::MRec:
            return "MRec";
        case AdSlotFormat::Native:
            return "Native";
    }
    return "None";
}

}  // namespace vyn::api::ads
