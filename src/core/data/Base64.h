#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) over OpenSSL. Any thread.
#include <optional>
#include <string>
#include <string_view>

namespace vyn::core::data {

std::string Base64Encode(std::string_view bytes);
// Empty when the text is not canonical Base64: a length that is not a multiple of 4, a character
// outside the alphabet, or padding anywhere but in the last two places.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace vyn::core::data
