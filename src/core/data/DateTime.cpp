/*
 * Turns tick counts into calendar fields and text and back, with ticks as the one stored form.
 * Calendar arithmetic is left to std::chrono, whose days count from 1970, so day numbers are
 * shifted on the way in and out. FromCivil, UtcNow and Now all build their result through the
 * constructor that checks the ranges. ParseRoundTrip ends in FromCivil and turns its exception
 * into an empty result, while ToRoundTripString reads the fields back through Civil.
 */
#include "core/data/DateTime.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

#include "core/data/TextScanner.h"

namespace vyn::core::data {
namespace {

constexpr std::int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerMinute = 60 * DateTime::kTicksPerSecond;
// Must agree with kUnixEpochTicks: 719'162 * kTicksPerDay is 621'355'968'000'000'000.
constexpr std::int64_t kDaysBeforeUnixEpoch = 719'162;  // from 0001-01-01 to 1970-01-01

// Day 0 is 0001-01-01 and day 719'162 is 1970-01-01; earlier days become negative counts, which
// sys_days takes.
std::chrono::year_month_day DateOfDay(std::int64_t dayNumber) {
    return std::chrono::year_month_day{
        std::chrono::sys_days{std::chrono::days{dayNumber - kDaysBeforeUnixEpoch}}};
}

std::int64_t UtcTicksNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // The clock's own unit differs between platforms, so the reading is cut to whole ticks before
    // the epoch's ticks are added.
    const auto hundredNanoseconds =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            sinceEpoch);
    return DateTime::kUnixEpochTicks + hundredNanoseconds.count();
}

}  // namespace

// An offset given with another kind is dropped before the range check, so it cannot throw, and it
// cannot make two equal universal times compare as different.
DateTime::DateTime(std::int64_t ticks, DateTimeKind kind, std::int32_t offsetMinutes)
    : ticks_(ticks), kind_(kind), offsetMinutes_(kind == DateTimeKind::Local ? offsetMinutes : 0) {
    if (ticks < 0 || ticks > kMaxTicks)
        throw std::out_of_range("DateTime: ticks beyond 0001-01-01 to 9999-12-31");
    if (offsetMinutes_ < -kMaxOffsetMinutes || offsetMinutes_ > kMaxOffsetMinutes) {
        throw std::out_of_range("DateTime: an offset beyond 14 hours");
    }
}

DateTime DateTime::FromCivil(const CivilTime& civil, DateTimeKind kind, std::int32_t offsetMinutes) {
    const std::chrono::year_month_day date{std::chrono::year{civil.year},
                                           std::chrono::month(static_cast<unsigned>(civil.month)),
                                           std::chrono::day(static_cast<unsigned>(civil.day))};
    const bool timeExists = civil.hour >= 0 && civil.hour < 24 && civil.minute >= 0 && civil.minute < 60 &&
                            civil.second >= 0 && civil.second < 60 && civil.fractionTicks >= 0 &&
                            civil.fractionTicks < kTicksPerSecond;
    // Building a year_month_day checks nothing; ok() finds days the month lacks, such as
    // 2023-02-29. The year has its own test because chrono's calendar also holds year 0 and years
    // after 9999.
    if (civil.year < 1 || civil.year > 9999 || civil.month < 1 || civil.day < 1 || !date.ok() ||
        !timeExists) {
        throw std::out_of_range("DateTime: no such date or time of day");
    }
    const std::int64_t dayNumber =
        std::chrono::sys_days{date}.time_since_epoch().count() + kDaysBeforeUnixEpoch;
    // 01:02:03 is 3'723 seconds, or 37'230'000'000 ticks. The seconds of a day fit an int, and the
    // 64-bit kTicksPerSecond widens the product.
    const std::int64_t ticks = dayNumber * kTicksPerDay +
                               ((civil.hour * 60 + civil.minute) * 60 + civil.second) * kTicksPerSecond +
                               civil.fractionTicks;
    return DateTime(ticks, kind, offsetMinutes);
}

DateTime DateTime::UtcNow() {
    return DateTime(UtcTicksNow(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    // One clock reading serves both the ticks and the offset lookup, so the two belong to the same
    // moment.
    const std::int64_t utc = UtcTicksNow();
    const std::time_t seconds = static_cast<std::time_t>((utc - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    std::int32_t offset = 0;
    // tm_gmtoff is in seconds east of universal time: 19'800 gives 330 minutes. If the lookup
    // fails, the offset stays 0.
    if (localtime_r(&seconds, &local)) offset = static_cast<std::int32_t>(local.tm_gmtoff / 60);
    return DateTime(utc + offset * kTicksPerMinute, DateTimeKind::Local, offset);
}

CivilTime DateTime::Civil() const {
    // The constructor keeps ticks_ from being negative, so the quotient is the day and the
    // remainder the time within it.
    const std::chrono::year_month_day date = DateOfDay(ticks_ / kTicksPerDay);
    const std::int64_t ofDay = ticks_ % kTicksPerDay;
    const std::int64_t seconds = ofDay / kTicksPerSecond;
    return CivilTime{static_cast<int>(date.year()),
                     static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())),
                     static_cast<int>(seconds / 3600),
                     static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60),
                     ofDay % kTicksPerSecond};
}

std::string ToRoundTripString(const DateTime& value) {
    const CivilTime c = value.Civil();
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", c.year, c.month, c.day,
                                   c.hour, c.minute, c.second, c.fractionTicks);
    if (value.kind() == DateTimeKind::Utc) return text + "Z";
    if (value.kind() == DateTimeKind::Local) {
        const std::int32_t offset = value.offsetMinutes();
        // The sign is written apart from the digits: -330 becomes "-05:30", where dividing the
        // negative number would put a minus into both parts.
        const std::int32_t magnitude = offset < 0 ? -offset : offset;
        text += fmt::format("{}{:02}:{:02}", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    }
    return text;
}

std::optional<DateTime> ParseRoundTrip(std::string_view text) {
    TextScanner scan(text);
    std::uint64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fraction = 0;
    // Each step reads on from where the one before it stopped, so the order of the chain is the
    // layout of the text, and the first mismatch ends it.
    const bool dateAndTime = scan.Digits(4, 4, year) && scan.Accept('-') && scan.Digits(2, 2, month) &&
                             scan.Accept('-') && scan.Digits(2, 2, day) && scan.Accept('T') &&
                             scan.Digits(2, 2, hour) && scan.Accept(':') && scan.Digits(2, 2, minute) &&
                             scan.Accept(':') && scan.Digits(2, 2, second);
    if (!dateAndTime) return std::nullopt;
    // Without a point the fraction stays 0; a point with no valid fraction after it refuses the
    // text.
    if (scan.Accept('.') && !scan.Fraction(fraction)) return std::nullopt;

    DateTimeKind kind = DateTimeKind::Unspecified;
    std::int32_t offset = 0;
    if (scan.Accept('Z')) {
        kind = DateTimeKind::Utc;
    } else if (scan.AtEnd()) {
        kind = DateTimeKind::Unspecified;
    } else {
        const bool negative = scan.Accept('-');
        if (!negative && !scan.Accept('+')) return std::nullopt;
        std::uint64_t offsetHours = 0, offsetMinutes = 0;
        if (!scan.Digits(2, 2, offsetHours) || !scan.Accept(':') || !scan.Digits(2, 2, offsetMinutes)) {
            return std::nullopt;
        }
        // Checked apart from the total, since "+01:75" would add up to 135 minutes and pass the
        // limit below.
        if (offsetMinutes > 59) return std::nullopt;
        offset = static_cast<std::int32_t>(offsetHours * 60 + offsetMinutes) * (negative ? -1 : 1);
        if (offset < -DateTime::kMaxOffsetMinutes || offset > DateTime::kMaxOffsetMinutes)
            return std::nullopt;
        kind = DateTimeKind::Local;
    }
    // Refuses anything left over after the "Z" or the offset.
    if (!scan.AtEnd()) return std::nullopt;

    const CivilTime civil{static_cast<int>(year),
                          static_cast<int>(month),
                          static_cast<int>(day),
                          static_cast<int>(hour),
                          static_cast<int>(minute),
                          static_cast<int>(second),
                          static_cast<std::int64_t>(fraction)};
    try {
        return DateTime::FromCivil(civil, kind, offset);
    } catch (const std::out_of_range&) {
        return std::nullopt;  // a well-formed text of a day that does not exist, such as February 30
    }
}

}  // namespace vyn::core::data
