/*
 * Converts spans between tick counts and constant text, in both directions. Writing splits the
 * ticks into days, hours, minutes, seconds and a fraction; reading checks the fields' widths and
 * ranges before adding them back up. Both work on an unsigned magnitude with the sign held apart,
 * so that even the smallest span survives the round trip.
 */
#include "core/data/TimeSpan.h"

#include <limits>

#include <fmt/format.h>

#include "core/data/TextScanner.h"

namespace vyn::core::data {

std::string ToConstantString(TimeSpan span) {
    // The magnitude as unsigned: the smallest span has no positive counterpart.
    const bool negative = span.ticks < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(span.ticks) : static_cast<std::uint64_t>(span.ticks);
    const auto perDay = static_cast<std::uint64_t>(TimeSpan::kTicksPerDay);
    const std::uint64_t days = magnitude / perDay;
    std::uint64_t rest = magnitude % perDay;
    const std::uint64_t hours = rest / TimeSpan::kTicksPerHour;
    rest %= TimeSpan::kTicksPerHour;
    const std::uint64_t minutes = rest / TimeSpan::kTicksPerMinute;
    rest %= TimeSpan::kTicksPerMinute;
    const std::uint64_t seconds = rest / TimeSpan::kTicksPerSecond;
    const std::uint64_t fraction = rest % TimeSpan::kTicksPerSecond;

    std::string text = negative ? "-" : "";
    if (days > 0) text += fmt::format("{}.", days);
    text += fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
    // The zero padding carries the place value: 50 ticks become ".0000050", whereas an unpadded
    // ".50" would read back as 5,000,000 ticks.
    if (fraction > 0) text += fmt::format(".{:07}", fraction);
    return text;
}

std::optional<TimeSpan> ParseConstant(std::string_view text) {
    TextScanner scan(text);
    const bool negative = scan.Accept('-');
    // Days come first when the first number is followed by a point rather than a colon.
    std::uint64_t days = 0;
    std::uint64_t hours = 0;
    // The copy looks ahead while scan stays on the first digit: in "12:30:00" the probe takes 12,
    // meets no point, and scan reads the same 12 again as hours.
    TextScanner probe = scan;
    std::uint64_t first = 0;
    if (!probe.Digits(1, 8, first)) return std::nullopt;
    if (probe.Accept('.')) {
        days = first;
        scan = probe;
        if (!scan.Digits(2, 2, hours)) return std::nullopt;
    } else if (!scan.Digits(2, 2, hours)) {
        return std::nullopt;
    }
    std::uint64_t minutes = 0, seconds = 0, fraction = 0;
    if (!scan.Accept(':') || !scan.Digits(2, 2, minutes) || !scan.Accept(':') ||
        !scan.Digits(2, 2, seconds)) {
        return std::nullopt;
    }
    if (scan.Accept('.') && !scan.Fraction(fraction)) return std::nullopt;
    if (!scan.AtEnd() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;

    constexpr auto kMaxDays =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / TimeSpan::kTicksPerDay);
    // Checked before multiplying: at most 10,675,199 days plus less than one more day cannot wrap
    // the unsigned sum, so the comparison with limit below sees the true magnitude.
    if (days > kMaxDays) return std::nullopt;
    const std::uint64_t magnitude = days * TimeSpan::kTicksPerDay + hours * TimeSpan::kTicksPerHour +
                                    minutes * TimeSpan::kTicksPerMinute +
                                    seconds * TimeSpan::kTicksPerSecond + fraction;
    // A negative span reaches one tick further, to 2^63, the magnitude of the smallest value.
    const auto limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    // Two's complement negation of the magnitude, defined for the smallest span too.
    const std::uint64_t bits = negative ? 0 - magnitude : magnitude;
    return TimeSpan{static_cast<std::int64_t>(bits)};
}

}  // namespace vyn::core::data
