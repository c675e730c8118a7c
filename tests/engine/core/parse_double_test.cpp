#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "engine/core/ParseDouble.h"

namespace {

std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The strtod reading must give what std::from_chars gives, bit for bit, where it stops and with
// which error: the build that lacks a floating-point from_chars parses with it.
TEST(ParseDouble, TheStrtodReadingMatchesFromCharsBitForBit) {
    const char* const texts[] = {
        // what scripts and remote values hold
        "0", "1", "-1", "0.5", ".5", "1.", "2.25", "3600", "1e3", "1E-3", "-.5e-3", "0.1", "-0",
        "3.14159265358979323846264338327950288", "12.5abc", "1,5", "1e", "1e+", "1e+5x", "007",
        // rounding at the last bit, the ends of the range, subnormals
        "9007199254740993", "2.2250738585072011e-308", "4e-320", "4.9e-324", "2.4703282292062328e-324",
        "2.4703282292062327e-324", "1e-400", "1.7976931348623158e308", "1.7976931348623159e308", "1e309",
        "-1e309",
        // what strtod alone would read
        " 1", "\t2", "+1", "0x1p3", "-0x10", "0X", "", "-", ".", "e5", "in", "infx", "infinit", "-Infinity",
        "inf", "nan", "-nan", "NaN(123)", "nan(", "nan(0x7)"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("'") + text + "'");
        const char* last = text + std::strlen(text);
        double expected = 7;
        double read = 7;
        const std::from_chars_result want = std::from_chars(text, last, expected);
        const std::from_chars_result got = engine::ParseDoubleWithStrtod(text, last, read);
        EXPECT_EQ(got.ec, want.ec);
        EXPECT_EQ(got.ptr - text, want.ptr - text);
        EXPECT_EQ(Bits(read), Bits(expected)) << read << " instead of " << expected;
    }
}

TEST(ParseDouble, ReadsOnlyTheGivenRangeAndLeavesTheValueOnErrors) {
    const std::string text = "12.75";
    double value = 0;
    const auto [stop, error] = engine::ParseDoubleWithStrtod(text.data(), text.data() + 3, value);
    EXPECT_EQ(error, std::errc());
    EXPECT_EQ(stop, text.data() + 3);
    EXPECT_EQ(value, 12.0) << "the digits after the range's end were read";

    for (const char* bad : {"x", "1e999", "-1e999", "1e-999"}) {
        SCOPED_TRACE(bad);
        value = 42;
        EXPECT_NE(engine::ParseDouble(bad, bad + std::strlen(bad), value).ec, std::errc());
        EXPECT_EQ(value, 42);
    }
}

}  // namespace
