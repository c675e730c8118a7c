// Time spans: the constant text form, its extremes, and the texts it refuses.
#include <gtest/gtest.h>

#include <limits>

#include "core/data/TimeSpan.h"

namespace {

using vyn::core::data::ParseConstant;
using vyn::core::data::TimeSpan;
using vyn::core::data::ToConstantString;

// The last of the seven fraction digits is one tick, so a second holds 10,000,000 of them. A
// negative span is written as its size behind a minus: a day and a half below zero gives
// -1.12:00:00, not minus two days plus twelve hours.
TEST(TimeSpan, TheConstantFormShowsDaysAndFractionsOnlyWhenThereAreAny) {
    constexpr std::int64_t kDay = TimeSpan::kTicksPerDay;
    constexpr std::int64_t kHour = TimeSpan::kTicksPerHour;
    const struct {
        std::int64_t ticks;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {1, "00:00:00.0000001"},
        {-1, "-00:00:00.0000001"},
        {kDay + 2 * kHour + 3 * TimeSpan::kTicksPerMinute + 4 * TimeSpan::kTicksPerSecond, "1.02:03:04"},
        {-(kDay + kDay / 2), "-1.12:00:00"},
        {kDay - 1, "23:59:59.9999999"},
        {std::numeric_limits<std::int64_t>::max(), "10675199.02:48:05.4775807"},
        {std::numeric_limits<std::int64_t>::min(), "-10675199.02:48:05.4775808"},
    };
    // Each row is checked in both directions. The smallest span is one tick larger in size than
    // the largest, so its size does not fit a positive 64-bit count that is negated afterwards.
    for (const auto& c : cases) {
        EXPECT_EQ(ToConstantString(TimeSpan{c.ticks}), c.text);
        EXPECT_EQ(ParseConstant(c.text), TimeSpan{c.ticks}) << c.text;
    }
    // A short fraction is read from the left, so .5 means 5,000,000 ticks and not 5.
    EXPECT_EQ(ParseConstant("00:00:00.5"), TimeSpan{5'000'000});
}

TEST(TimeSpan, ParsingRefusesEveryOtherText) {
    const char* texts[] = {
        "",
        "-",
        "1:00:00",
        "00:00",
        "24:00:00",
        "00:60:00",
        "00:00:60",
        "00:00:00.",
        "00:00:00.12345678",
        "10675199.02:48:05.4775808",   // one tick beyond the largest span
        "-10675199.02:48:05.4775809",  // one tick beyond the smallest
        "99999999.00:00:00",
        "123456789.00:00:00",
        "+00:00:00",
        " 00:00:00",
        "00:00:00 ",
        "1.2:00:00",
        "--00:00:00",
        "1.",
        "1",
        "00:00:00:00",
        "1.-02:00:00",
    };
    // Refusal is an empty optional, which keeps it apart from a valid zero span.
    for (const char* text : texts)
        EXPECT_EQ(ParseConstant(text), std::nullopt) << text;
}

}  // namespace
