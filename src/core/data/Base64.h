#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) over OpenSSL. Any thread.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vyn::core::data {

std::string Base64Encode(std::string_view bytes);
// Empty when the text is not canonical Base64: a length that is not a multiple of 4, a character
// outside the alphabet, or padding anywhere but in the last two places.
std::optional<std::string> Base64Decode(std::string_view text);
// Base64Decode into `out`, which needs room for text.size() / 4 * 3 bytes: the count of bytes
// decoded, or none when the text is not canonical Base64 or `out` is too small.
std::optional<size_t> Base64DecodeTo(std::string_view text, std::span<unsigned char> out);

}  // namespace vyn::core::data
