// Base64: the canonical texts it reads, the ones it refuses, and every byte value in and out.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>
#include <string>

#include "core/data/Base64.h"

namespace {

using vyn::core::data::Base64Decode;
using vyn::core::data::Base64DecodeTo;
using vyn::core::data::Base64Encode;

TEST(Base64, EncodesAndDecodesTheStandardExamples) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

// Into a buffer: the count of bytes, the padding not among them; a buffer without room for the
// whole decoded block is refused rather than overrun.
TEST(Base64, DecodesIntoABufferWithRoomForEveryBlock) {
    const struct {
        const char* text;
        size_t room;
        std::optional<size_t> count;
    } cases[] = {
        {"Zm9vYmFy", 6, 6}, {"Zm9vYg==", 6, 4},       {"Zm9vYg==", 5, std::nullopt}, {"Zm9vYmE=", 8, 5},
        {"", 0, 0},         {"Zm9", 8, std::nullopt}, {"Zm9v!A==", 6, std::nullopt},
    };
    for (const auto& c : cases) {
        std::array<unsigned char, 9> buffer;
        buffer.fill(0xAA);
        EXPECT_EQ(Base64DecodeTo(c.text, std::span(buffer.data(), c.room)), c.count)
            << c.text << " in " << c.room;
        EXPECT_EQ(buffer[c.room], 0xAA) << c.text << ": written past the room";
        if (c.count) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), *c.count),
                      *Base64Decode(c.text));
        }
    }
}

// Every byte value, so that each of the 64 characters is written and read at each place.
TEST(Base64, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256 * 3; ++i)
        bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    const std::string text = Base64Encode(bytes);
    for (char c : text) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              c == '+' || c == '/';
        ASSERT_TRUE(alphabet) << static_cast<int>(c);
    }
    EXPECT_EQ(Base64Decode(text), bytes);
}

// Each character outside the alphabet is refused wherever it stands, "=" outside the last two places.
TEST(Base64, RefusesEveryCharacterOutsideTheAlphabet) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool inAlphabet = alphabet.find(c) != std::string::npos;
        for (size_t place = 0; place < 4; ++place) {
            std::string text = "QUJD";
            text[place] = c;
            const std::optional<std::string> decoded = Base64Decode(text);
            const bool padding = c == '=' && place >= 2 && (place == 3 || text[3] == '=');
            EXPECT_EQ(decoded.has_value(), inAlphabet || padding) << "byte " << byte << " at " << place;
        }
    }
    EXPECT_EQ(Base64Decode("QUJ"), std::nullopt);     // not a multiple of 4
    EXPECT_EQ(Base64Decode("Q=JD"), std::nullopt);    // padding in the middle
    EXPECT_EQ(Base64Decode("QUJD\n"), std::nullopt);  // no line breaks
    EXPECT_EQ(Base64Decode("QQ=="), "A");
}

}  // namespace
