#pragma once
// Number and colour texts of the currency displays: thousands separators, compact large numbers
// (12K, 1M) and hexadecimal colours. Any thread.
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/graphics/Sprite.h"

class StringUtils {
public:
    enum class BigNumber { p = 0, K = 1, M = 2, B = 3, T = 4, Q = 5 };

    // "1234" -> "1,234"; groups are counted leftwards from the first "," or "." after the first character.
    static std::string ToDotCurrency(const std::string& value);
    // "12345" -> "12K", "1234567" -> "1M"; the digits below the shown group are dropped.
    static std::string ToBigNumber(const std::string& value);
    // Red, green and blue as "RRGGBB", alpha left out.
    static std::string ToHexColor(engine::Color32 color);
    // "#RRGGBB" or "RRGGBBAA" (a "0x" prefix is allowed); false, an error line and white on failure.
    static bool ToColor(const std::string& hex, engine::Color& color);
};
