#pragma once
// The calls a simulated analytics SDK hands to its outbox, as plain values (lengths, bytes,
// numbers) one after another in a byte buffer: handing a call over builds no JSON and formats
// nothing. The caller's thread writes one event into an AnalyticsEventWriter (its own buffer, on
// the stack for all but large events), then appends it to the hand-off under the outbox's lock;
// the outbox's thread swaps the hand-off out and reads the events back as JSON text.
// Value types, not locked: the outbox guards its hand-off.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::sim {

// A parameter's or a field's value in the types the SDKs take; a text is only viewed until it is
// written.
using AnalyticsValue =
    std::variant<std::string_view, bool, std::int32_t, std::int64_t, std::uint64_t, float, double>;

enum class AnalyticsKind {
    Event,
    UserProperty,
    UserId,
    AdRevenue,
    CrashLog,
    Progression,
    ActivateApp,
    Attribute
};

// "event", "userProperty", "userId", "adRevenue", "crashLog", "progression", "activateApp",
// "attribute".
std::string_view ToString(AnalyticsKind kind);

// One event's bytes: made with its kind and name, then its fields, then optionally Params and the
// parameters. It reads back as {"kind": "event", "name": "level_start", <fields>,
// "params": {"level": 3}, "time": "2025-01-31T12:00:00.250Z"}: the name only when not empty,
// "params" after Params (also when no parameter follows), keys in the order written. The time is
// the wall clock's when the writer is made (its coarse form: a few milliseconds apart at most, and
// read without a system call).
class AnalyticsEventWriter {
public:
    AnalyticsEventWriter(AnalyticsKind kind, std::string_view name);
    AnalyticsEventWriter(const AnalyticsEventWriter&) = delete;  // deleted on purpose: points into itself
    AnalyticsEventWriter& operator=(const AnalyticsEventWriter&) = delete;

    void Field(std::string_view key, const AnalyticsValue& value);
    void Params();
    void Param(std::string_view name, const AnalyticsValue& value);
    // The event's bytes, numbered `number` (its place among the outbox's events).
    std::string_view Finish(std::uint64_t number);
    // The bytes written so far, one less than Finish answers.
    std::size_t size() const { return size_; }

private:
    // Room for `size` more bytes.
    char* Space(std::size_t size) {
        if (size_ + size > capacity_) Grow(size);
        char* at = data_ + size_;
        size_ += size;
        return at;
    }
    void Grow(std::size_t size);
    void PutByte(std::uint8_t byte) { *Space(1) = static_cast<char>(byte); }
    template <class Number>
    void PutNumber(Number number) {
        std::memcpy(Space(sizeof(Number)), &number, sizeof(Number));
    }
    void PutText(std::string_view text);
    void PutValue(const AnalyticsValue& value);

    std::array<char, 1024> inline_;
    std::string heap_;  // once the event outgrows inline_
    char* data_ = inline_.data();
    std::size_t size_ = 0;
    std::size_t capacity_ = inline_.size();
};

class AnalyticsHandOff {
public:
    // Events written by AnalyticsEventWriter::Finish.
    void Append(std::string_view event) { bytes_.append(event); }
    // An event whose JSON text is made already (with its id).
    void Ready(std::uint64_t number, std::string_view body);

    struct Event {
        std::string id;    // `idPrefix` and the event's number
        std::string json;  // the event's JSON object as text, "id" last
    };
    // The events written, in order, as JSON text: texts escaped (what is not UTF-8 replaced by
    // U+FFFD), a float in its shortest decimal form (1.5, 0.1), a floating-point number always
    // with a point or an exponent (3.0), so that it reads back as one.
    std::vector<Event> Read(std::string_view idPrefix) const;

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // Empties the buffer and keeps its memory.
    void clear() { bytes_.clear(); }
    void swap(AnalyticsHandOff& other) noexcept { bytes_.swap(other.bytes_); }

private:
    std::string bytes_;
};

}  // namespace platform::sim
