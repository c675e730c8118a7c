#pragma once
// A date and time of day in 100-nanosecond ticks since 0001-01-01T00:00:00 on its own clock, with
// its kind: universal, local (with the offset from universal time it had), or unspecified. Its
// round-trip text form "o" keeps the kind, for the secure store. Any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyn::core::data {

enum class DateTimeKind { Unspecified, Utc, Local };

struct CivilTime {
    int year = 1;  // 1 to 9999
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fractionTicks = 0;  // below one second
    bool operator==(const CivilTime&) const = default;
};

class DateTime {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
    static constexpr std::int32_t kMaxOffsetMinutes = 14 * 60;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01T00:00:00

    constexpr DateTime() = default;  // 0001-01-01T00:00:00, unspecified
    // Throws std::out_of_range for ticks beyond [0, kMaxTicks] or an offset beyond 14 hours. The
    // offset belongs to local times only and is 0 for the other kinds.
    DateTime(std::int64_t ticks, DateTimeKind kind, std::int32_t offsetMinutes = 0);
    // Throws std::out_of_range for a date or time of day that does not exist.
    static DateTime FromCivil(const CivilTime& civil, DateTimeKind kind, std::int32_t offsetMinutes = 0);

    static DateTime UtcNow();
    static DateTime Now();  // local, with the device's offset at this moment

    std::int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    std::int32_t offsetMinutes() const { return offsetMinutes_; }
    CivilTime Civil() const;

    bool operator==(const DateTime&) const = default;

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    std::int32_t offsetMinutes_ = 0;
};

// "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "+hh:mm"/"-hh:mm" for a local time, "Z" for a
// universal one and nothing for an unspecified one; the same on every device.
std::string ToRoundTripString(const DateTime& value);
// The form above (with zero to seven fractional digits); empty for any other text.
std::optional<DateTime> ParseRoundTrip(std::string_view text);

}  // namespace vyn::core::data
