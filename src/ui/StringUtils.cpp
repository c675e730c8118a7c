#include "ui/StringUtils.h"

#include <fmt/format.h>

#include <optional>

#include "core/Logs.h"

namespace {
// The position of the first separator after position 0, or the length.
size_t SeparatorPosition(const std::string& value, bool commaFirst) {
    const size_t comma = value.find(',', 1);
    const size_t dot = value.find('.', 1);
    if (commaFirst)
        return comma != std::string::npos ? comma : (dot != std::string::npos ? dot : value.size());
    return std::min({comma, dot, value.size()});
}

std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<int> HexByte(const std::string& text, size_t at) {
    if (at + 2 > text.size()) return std::nullopt;
    const auto high = HexDigit(text[at]);
    const auto low = HexDigit(text[at + 1]);
    if (!high || !low) return std::nullopt;
    return *high * 16 + *low;
}

std::string RemoveFirst(std::string text, const std::string& part) {
    if (const size_t at = text.find(part); at != std::string::npos) text.erase(at, part.size());
    return text;
}
}  // namespace

std::string StringUtils::ToDotCurrency(const std::string& value) {
    // Built front to back rather than by inserting, which also keeps GCC 12's -Wrestrict quiet.
    const size_t end = SeparatorPosition(value, true);
    std::string result;
    result.reserve(value.size() + end / 3);
    for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0 && i < end && (end - i) % 3 == 0) result.push_back(',');
        result.push_back(value[i]);
    }
    return result;
}

std::string StringUtils::ToBigNumber(const std::string& value) {
    const size_t n = SeparatorPosition(value, false);
    if (n <= 3) return value;
    const size_t suffix = (n - 4) / 3;
    const size_t kept = n - 3 * (suffix + 1);
    std::string result = value.substr(0, kept);
    static constexpr const char* kSuffixes[] = {"K", "M", "B", "T", "Q"};
    if (suffix < std::size(kSuffixes)) result += kSuffixes[suffix];
    return result;
}

std::string StringUtils::ToHexColor(engine::Color32 color) {
    return fmt::format("{:02X}{:02X}{:02X}", color.r, color.g, color.b);
}

bool StringUtils::ToColor(const std::string& hex, engine::Color& color) {
    color = engine::Color::white();
    const std::string withoutPrefix = RemoveFirst(hex, "0x");
    std::string digits = withoutPrefix;
    std::erase(digits, '#');
    const auto r = HexByte(digits, 0);
    const auto g = HexByte(digits, 2);
    const auto b = HexByte(digits, 4);
    std::optional<int> a = 255;
    if (digits.size() == 8) a = HexByte(digits, 6);
    if (!r || !g || !b || !a) {
        vyn::Logs::LogError("Invalid color with hex=" + withoutPrefix);
        return false;
    }
    color = {static_cast<float>(*r) / 255.0f, static_cast<float>(*g) / 255.0f,
             static_cast<float>(*b) / 255.0f, static_cast<float>(*a) / 255.0f};
    return true;
}
