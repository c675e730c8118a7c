/*
 * Encodes and strictly decodes Base64 on top of OpenSSL's EVP block functions. Decoding checks
 * length and characters in PaddingOf, decodes whole groups into the caller's buffer, then
 * subtracts the padding. Base64Decode wraps Base64DecodeTo with a string of its own.
 */
#include "core/data/Base64.h"

#include <openssl/evp.h>

#include <array>
#include <climits>
#include <stdexcept>

namespace vyn::core::data {
namespace {

// Which bytes are characters of the alphabet, looked up by the byte.
constexpr std::array<bool, 256> kInAlphabet = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                        (c >= '0' && c <= '9') || c == '+' || c == '/';
    return table;
}();

bool InAlphabet(char c) {
    // Plain char may be signed, so without the cast a byte above 127 could become a wrong index.
    return kInAlphabet[static_cast<unsigned char>(c)];
}

// EVP_DecodeBlock skips surrounding whitespace and reports padding as decoded zero bytes, so the
// text is checked here and the padding counted.
std::optional<size_t> PaddingOf(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // "QQ==" counts 2 and "QUI=" counts 1. An '=' anywhere earlier fails the alphabet check below.
    // The length test guarantees at least four characters here.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        if (!InAlphabet(text[i])) return std::nullopt;
    }
    return padding;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    // Keeps the output length within int: the largest input, 1610612733 bytes, gives 2147483644
    // characters.
    if (bytes.size() > (INT_MAX / 4) * 3) throw std::length_error("Base64Encode: the input is too long");
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // EVP_EncodeBlock adds a terminating NUL
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string bytes(text.size() / 4 * 3, '\0');
    const std::optional<size_t> decoded =
        Base64DecodeTo(text, std::span(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
    if (!decoded) return std::nullopt;
    bytes.resize(*decoded);
    return bytes;
}

std::optional<size_t> Base64DecodeTo(std::string_view text, std::span<unsigned char> out) {
    const std::optional<size_t> padding = PaddingOf(text);
    if (!padding || text.size() > INT_MAX) return std::nullopt;
    const size_t room = text.size() / 4 * 3;
    // The buffer must hold the unpadded size, as the decoder also writes the padding's zero bytes:
    // "QQ==" needs room for 3 although the answer is 1.
    if (out.size() < room) return std::nullopt;
    if (text.empty()) return 0;
    const int decoded = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0 || static_cast<size_t>(decoded) != room) return std::nullopt;
    return room - *padding;
}

}  // namespace vyn::core::data
