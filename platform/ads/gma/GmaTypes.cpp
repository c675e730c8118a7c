/*
 * Converts screen pixels to density-independent ones and picks banner sizes from them, and also
 * puts errors and precisions into text. DensityScale and Landscape read the screen anew on each
 * call, so a size computed before a rotation does not follow it.
 */
#include "platform/ads/gma/GmaTypes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Application.h"

namespace platform::gma {
namespace {
constexpr float kDpPerInch = 160;

float DensityScale() {
    const float dpi = engine::Screen::dpi();
    // A screen that reports no dpi counts as 160 dpi, which also keeps the divisions below from
    // dividing by zero.
    return dpi > 0 ? dpi / kDpPerInch : 1.0f;
}
bool Landscape() {
    return engine::Screen::width() > engine::Screen::height();
}
}  // namespace

std::string AdError::ToString() const {
    return fmt::format("Code: {0}, Domain: {1}, Message: {2}", static_cast<int>(code_), domain_, message_);
}

const char* ToString(AdValue::PrecisionType precision) {
    switch (precision) {
        case AdValue::PrecisionType::Estimated:
            return "Estimated";
        case AdValue::PrecisionType::PublisherProvided:
            return "PublisherProvided";
        case AdValue::PrecisionType::Precise:
            return "Precise";
        case AdValue::PrecisionType::Unknown:
            break;
    }
    return "Unknown";
}

const AdSize AdSize::kBanner{320, 50};
const AdSize AdSize::kFullBanner{468, 60};
const AdSize AdSize::kLeaderboard{728, 90};
const AdSize AdSize::kMediumRectangle{300, 250};

int AdSize::FullWidth() {
    // Rounds down: 1080 px at 420 dpi is a scale of 2.625 and gives 411 dp.
    return static_cast<int>(static_cast<float>(engine::Screen::width()) / DensityScale());
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSize(int width) {
    // The SDK's rule of thumb: about 15 % of the width, within 50 and 90 dp, and never more than
    // a fifth of the screen's height in landscape.
    int height = static_cast<int>(std::lround(static_cast<double>(width) * 0.15));
    // A width of 320 gives 48, raised to 50; 400 gives 60; 728 gives 109, cut to 90.
    height = std::clamp(height, 50, 90);
    if (Landscape()) {
        const int screenHeightDp =
            static_cast<int>(static_cast<float>(engine::Screen::height()) / DensityScale());
        // A screen 1080 px high at 480 dpi is 360 dp, so the height is at most 72. On low screens
        // the result may drop below 50, down to 32.
        height = std::max(32, std::min(height, screenHeightDp / 5));
    }
    return AdSize(width, height, Type::AnchoredAdaptive);
}

AdSize AdSize::SmartBanner() {
    const int width = FullWidth();
    const int shortSideDp = static_cast<int>(
        static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height())) / DensityScale());
    int height = 50;
    // The tablet test comes first, so a tablet in landscape gets 90 and not 32.
    if (shortSideDp >= 720)
        height = 90;
    else if (Landscape())
        height = 32;
    return AdSize(width, height, Type::Smart);
}

}  // namespace platform::gma
