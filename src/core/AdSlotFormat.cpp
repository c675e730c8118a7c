/*
 * Maps each declared format to its name through a switch, with the number as the fallback.
 */
#include "core/AdSlotFormat.h"

namespace vyn::api::ads {

std::string ToString(AdSlotFormat format) {
    // There is no default label, so a compiler can warn when a new format lacks its case.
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
    // Reached only by undeclared values: 9 gives "9".
    return std::to_string(static_cast<std::int32_t>(format));
}

}  // namespace vyn::api::ads
