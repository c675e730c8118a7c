#pragma once
// A signed length of time in 100-nanosecond ticks, and its invariant constant text form
// "[-][d.]hh:mm:ss[.fffffff]" used by the secure store. Any thread.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyn::core::data {

struct TimeSpan {
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    std::int64_t ticks = 0;

    static constexpr TimeSpan FromSeconds(std::int64_t seconds) { return {seconds * kTicksPerSecond}; }
    static constexpr TimeSpan FromDays(std::int64_t days) { return {days * kTicksPerDay}; }

    auto operator<=>(const TimeSpan&) const = default;
};

// The days appear only when there are any, the fraction only when it is not zero.
std::string ToConstantString(TimeSpan span);
// Exactly the form above (one to seven fractional digits); empty for any other text or a span
// beyond the range of the ticks.
std::optional<TimeSpan> ParseConstant(std::string_view text);

}  // namespace vyn::core::data
