// Date-times: the round-trip text form of each kind, and the texts it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "core/data/DateTime.h"

namespace {

using vyn::core::data::CivilTime;
using vyn::core::data::DateTime;
using vyn::core::data::DateTimeKind;
using vyn::core::data::ParseRoundTrip;
using vyn::core::data::ToRoundTripString;

// Moves date-times between civil fields, tick counts and text, and expects each form to lead back
// to the same value. The suffix carries the kind: nothing for an unspecified time, "Z" for UTC, a
// signed offset for a local one. Bad text gives nullopt, while fields or ticks out of range throw,
// so callers meet two kinds of failure. The last test changes the process's time zone and must put
// it back.
TEST(DateTime, TheRoundTripFormShowsTheKindAndParsesBackToTheSameValue) {
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime(), "0001-01-01T00:00:00.0000000"},
        {DateTime(DateTime::kMaxTicks, DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
        {DateTime::FromCivil({2024, 2, 29, 23, 59, 59, 1}, DateTimeKind::Utc),
         "2024-02-29T23:59:59.0000001Z"},
        {DateTime::FromCivil({1970, 1, 1, 0, 0, 0, 0}, DateTimeKind::Local, 0),
         "1970-01-01T00:00:00.0000000+00:00"},
        {DateTime::FromCivil({2026, 12, 22, 10, 15, 30, 1234567}, DateTimeKind::Local, 14 * 60),
         "2026-12-22T10:15:30.1234567+14:00"},
        {DateTime::FromCivil({2026, 6, 1, 8, 0, 0, 0}, DateTimeKind::Local, -(9 * 60 + 30)),
         "2026-06-01T08:00:00.0000000-09:30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToRoundTripString(c.value), c.text);
        EXPECT_EQ(ParseRoundTrip(c.text), c.value) << c.text;
    }
}

// Fraction digits count from the left of seven places, so ".5" is 5'000'000 ticks and not 5; no
// fraction at all is zero.
TEST(DateTime, ParsingAcceptsShorterFractions) {
    EXPECT_EQ(ParseRoundTrip("2026-12-22T10:15:30Z"),
              DateTime::FromCivil({2026, 12, 22, 10, 15, 30, 0}, DateTimeKind::Utc));
    EXPECT_EQ(ParseRoundTrip("2026-12-22T10:15:30.5+01:00"),
              DateTime::FromCivil({2026, 12, 22, 10, 15, 30, 5'000'000}, DateTimeKind::Local, 60));
}

// The parser takes the whole text or nothing: a trailing space, a lowercase "z" or a one-digit
// month is refused, and so is a day the month does not have, such as April 31.
TEST(DateTime, ParsingRefusesEveryOtherText) {
    const char* texts[] = {
        "",
        "2026-12-22",
        "2026-12-22T10:15",
        "0000-01-01T00:00:00",   // year 0
        "2026-13-01T00:00:00Z",  // month 13
        "2026-02-29T00:00:00Z",  // not a leap year
        "2026-04-31T00:00:00Z",
        "2026-12-22T24:00:00Z",
        "2026-12-22T10:60:00Z",
        "2026-12-22T10:15:60Z",
        "2026-12-22T10:15:30.",
        "2026-12-22T10:15:30.12345678Z",  // eight digits
        "2026-12-22T10:15:30+15:00",      // beyond 14 hours
        "2026-12-22T10:15:30+01:60",
        "2026-12-22T10:15:30+0100",
        "2026-12-22T10:15:30+01:00Z",
        "2026-12-22T10:15:30Z ",
        " 2026-12-22T10:15:30Z",
        "2026-12-22t10:15:30Z",
        "2026-12-22T10:15:30z",
        "+2026-12-22T10:15:30",
        "2026-1-22T10:15:30",
    };
    for (const char* text : texts)
        EXPECT_EQ(ParseRoundTrip(text), std::nullopt) << text;
}

// The limits are probed one step outside: tick -1, kMaxTicks + 1, and an offset of 841 minutes
// where 840 is allowed.
TEST(DateTime, ValuesOutsideTheCalendarAreRefused) {
    EXPECT_THROW(DateTime(-1, DateTimeKind::Utc), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::kMaxTicks + 1, DateTimeKind::Utc), std::out_of_range);
    EXPECT_THROW(DateTime(0, DateTimeKind::Local, 14 * 60 + 1), std::out_of_range);
    EXPECT_THROW(DateTime::FromCivil({2026, 2, 29, 0, 0, 0, 0}, DateTimeKind::Utc), std::out_of_range);
    EXPECT_THROW(DateTime::FromCivil({10000, 1, 1, 0, 0, 0, 0}, DateTimeKind::Utc), std::out_of_range);
    EXPECT_THROW(DateTime::FromCivil({2026, 1, 1, 0, 0, 0, DateTime::kTicksPerSecond}, DateTimeKind::Utc),
                 std::out_of_range);
    // Only a local time has an offset.
    EXPECT_EQ(DateTime(0, DateTimeKind::Utc, 60).offsetMinutes(), 0);
}

TEST(DateTime, CivilFieldsComeBackFromTheTicks) {
    const CivilTime civil{1601, 12, 31, 13, 14, 15, 9'999'999};
    EXPECT_EQ(DateTime::FromCivil(civil, DateTimeKind::Utc).Civil(), civil);
    EXPECT_EQ(DateTime::FromCivil({1970, 1, 1, 0, 0, 0, 0}, DateTimeKind::Utc).ticks(),
              DateTime::kUnixEpochTicks);
}

// The zone is set explicitly so that the test means the same on every machine.
TEST(DateTime, NowIsLocalWithTheDevicesOffset) {
    const char* saved = std::getenv("TZ");
    // Copied at once, because setenv may replace the storage that getenv's pointer refers to.
    const std::string previous = saved ? saved : "";
    ::setenv("TZ", "<+0530>-5:30", 1);
    ::tzset();
    // Both times are taken while the test zone is in force; the checks can wait until it is
    // restored because a value carries its own kind and offset.
    const DateTime now = DateTime::Now();
    const DateTime utc = DateTime::UtcNow();
    // A variable that was unset has to be unset again, since an empty TZ does not mean the same as
    // none.
    if (saved) {
        ::setenv("TZ", previous.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    EXPECT_EQ(now.kind(), DateTimeKind::Local);
    // POSIX zone texts count westward, so "-5:30" lies east of UTC: 5 * 60 + 30 = 330.
    EXPECT_EQ(now.offsetMinutes(), 330);
    EXPECT_EQ(utc.kind(), DateTimeKind::Utc);
    EXPECT_TRUE(ToRoundTripString(now).ends_with("+05:30"));
}

}  // namespace
